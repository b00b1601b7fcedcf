#pragma once
// The rows of a run's cases held out of it. A holdout fraction h of the N cases holds out
// the nearest whole number to h x N rows (a half rounded up), chosen by a draw of its own:
// PCG32 seeded with the split seed, one 32-bit value a pick, each taken without bias
// (values below 2^32 mod n are drawn again) and reduced to a place among the rows not yet
// picked. The draw is written here over the generator's plain 32-bit values, so the split
// is the same on every compiler and build, and for every run seed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "genome/run_setup.h"

namespace gep {

// How many of `rows` a holdout fraction holds out: floor(holdout x rows + 1/2).
std::size_t HeldOutRowCount(std::size_t rows, double holdout);

// The rows held out, in increasing order: the first HeldOutRowCount places of a
// Fisher-Yates shuffle of 0 ... rows - 1 drawn from PCG32 seeded with `splitSeed`.
std::vector<std::size_t> HeldOutRowIndices(std::size_t rows, double holdout, std::uint64_t splitSeed);

// The rows of `data` at `rows` (increasing), as a data set of the same columns.
DataSet RowsOf(const DataSet& data, const std::vector<std::size_t>& rows);

// The rows of `data` not at `rows` (increasing), in their order.
DataSet RowsBesides(const DataSet& data, const std::vector<std::size_t>& rows);

// Where the columns of test cases first differ from those of the cases, the target
// first: "variable column 2 is x where the cases have speed"; empty when they agree.
std::string HeldOutColumnDifference(const DataSet& cases, const DataSet& test);

// What the columns of test cases must be: the cases' columns, named.
std::string ColumnsAllowed(const DataSet& cases);

// Moves the rows the settings' holdout picks from the cases to the held-out rows. Does
// nothing without a holdout, or when the setup has held-out rows already (of a test file,
// or moved before), so that it may be applied once more at no harm.
void HoldOutRows(RunSetup& setup);

// The problems of the held-out rows of a setup whose rows are not held out yet (before
// HoldOutRows): a holdout beside test cases, a split seed without a holdout, a holdout that
// leaves no training row or holds out none, test cases whose columns are not the cases'.
std::vector<SettingsProblem> HeldOutProblems(const RunSetup& setup);

}  // namespace gep
