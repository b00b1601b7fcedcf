/*
 * Splits a data set into the rows a run fits and held-out test rows, or checks that separately
 * loaded test rows match the cases' columns. HeldOutRowIndices draws the row numbers with a PCG32
 * seeded by split_seed, RowsOf and RowsBesides cut the two sets from that sorted list, and
 * HoldOutRows applies them to a RunSetup once. HeldOutProblems reports holdout, split_seed and
 * test_cases settings that contradict one another or leave no usable rows, each with its value as
 * text.
 */
#include "genome/held_out_rows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <pcg_random.hpp>
#include <string>

namespace gep {

namespace {

// A value of 0 ... n - 1 from one 32-bit value a try, every value equally likely: a
// value below 2^32 mod n would favour the low places and is drawn again.
std::uint32_t Below(pcg32& generator, std::uint32_t n) {
  // -n wraps to 2^32 − n, so this is 2^32 mod n: for n = 3 it is 1, only raw value 0 is drawn
  // again, and the remaining 2^32 − 1 values split evenly three ways.
  const std::uint32_t rejected = static_cast<std::uint32_t>(-n) % n;
  for (;;) {
    const std::uint32_t value = generator();
    if (value >= rejected) return value % n;
  }
}

// The shortest text that reads back as `value`: 0.25, 1e-07 (six fixed decimals once
// told 1e-7 as 0).
std::string Figure(double value) {
  std::array<char, 32> text{};
  // to_chars without a format gives the shortest text that reads back exactly; 32 characters are
  // enough for any double in that form.
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

std::string ColumnList(const DataSet& data) {
  std::string list;
  // Variables joined by ", " with the target last, e.g. "a, y" for gep's cases.
  for (const std::string& name : data.variableNames) list.append(name).append(", ");
  return list.append(data.targetName);
}

}  // namespace

std::string HeldOutColumnDifference(const DataSet& cases, const DataSet& test) {
  if (test.targetName != cases.targetName) {
    return "the target column is " + test.targetName + " where the cases have " + cases.targetName;
  }
  // Walks to the wider of the two column lists, naming an absent column "none", so test columns a,
  // b against cases with a report "variable column 2 is b where the cases have none".
  const std::size_t columns = std::max(cases.VariableCount(), test.VariableCount());
  const auto name = [](const DataSet& data, std::size_t c) {
    return c < data.VariableCount() ? data.variableNames[c] : std::string("none");
  };
  for (std::size_t c = 0; c < columns; ++c) {
    if (name(test, c) != name(cases, c)) {
      return "variable column " + std::to_string(c + 1) + " is " + name(test, c) + " where the cases have " +
             name(cases, c);
    }
  }
  // Empty means the target and every variable column match in name and order.
  return {};
}

std::string ColumnsAllowed(const DataSet& cases) {
  return "the columns of the cases in their order, " + ColumnList(cases) + " (the target last or as `target` names it)";
}

std::size_t HeldOutRowCount(std::size_t rows, double holdout) {
  // Zero, negative and NaN fractions all hold out nothing.
  if (!(holdout > 0.0)) return 0;
  // Rounds half up: 0.25 of 10 rows is floor(2.5 + 0.5) = 3.
  return static_cast<std::size_t>(std::floor(holdout * static_cast<double>(rows) + 0.5));
}

std::vector<std::size_t> HeldOutRowIndices(std::size_t rows, double holdout, std::uint64_t splitSeed) {
  // Capped at rows, so a fraction of 1 or more takes every row rather than drawing past the end.
  const std::size_t count = std::min(HeldOutRowCount(rows, holdout), rows);
  std::vector<std::size_t> order(rows);
  std::iota(order.begin(), order.end(), std::size_t{0});
  pcg32 generator(splitSeed);
  // A partial Fisher–Yates shuffle: step i swaps in a row chosen evenly from those not yet taken,
  // so the first count entries are a sample without repeats, fixed by the seed.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = i + Below(generator, static_cast<std::uint32_t>(rows - i));
    std::swap(order[i], order[j]);
  }
  order.resize(count);
  // Ascending order keeps the data's row order in RowsOf and lets RowsBesides skip the list in one
  // pass.
  std::sort(order.begin(), order.end());
  return order;
}

DataSet RowsOf(const DataSet& data, const std::vector<std::size_t>& rows) {
  DataSet taken;
  taken.variableNames = data.variableNames;
  taken.targetName = data.targetName;
  taken.variables.resize(data.VariableCount());
  for (const std::size_t row : rows) {
    for (std::size_t v = 0; v < data.VariableCount(); ++v) taken.variables[v].push_back(data.variables[v][row]);
    taken.targets.push_back(data.targets[row]);
  }
  return taken;
}

DataSet RowsBesides(const DataSet& data, const std::vector<std::size_t>& rows) {
  std::vector<std::size_t> kept;
  auto next = rows.begin();
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    // Needs rows ascending and free of duplicates, as HeldOutRowIndices returns them; otherwise
    // some listed rows stay among the kept.
    if (next != rows.end() && *next == row) {
      ++next;
    } else {
      kept.push_back(row);
    }
  }
  return RowsOf(data, kept);
}

void HoldOutRows(RunSetup& setup) {
  // A setup that already has held-out rows, from a test file or an earlier call, is left as it is,
  // so the data is never split twice.
  if (!(setup.settings.holdout > 0.0) || setup.HasHeldOutRows()) return;
  const std::vector<std::size_t> rows = HeldOutRowIndices(
      setup.data.RowCount(), setup.settings.holdout, static_cast<std::uint64_t>(setup.settings.splitSeed));
  // heldOut is cut first, since both sets take their rows from the full data that the next line
  // replaces.
  setup.heldOut = RowsOf(setup.data, rows);
  setup.data = RowsBesides(setup.data, rows);
}

std::vector<SettingsProblem> HeldOutProblems(const RunSetup& setup) {
  std::vector<SettingsProblem> problems;
  const Settings& s = setup.settings;
  // Only a fraction strictly between 0 and 1 counts as a holdout request in the checks below.
  const bool holdoutGiven = s.holdout > 0.0 && s.holdout < 1.0;
  const std::string holdout = Figure(s.holdout);
  if (holdoutGiven && setup.HasHeldOutRows()) {
    problems.push_back({"holdout", holdout,
                        "either holdout (rows of the cases) or test_cases (the rows of another file), not both"});
  }
  // Read from a default Settings once, so only a seed other than the default is reported.
  static const std::int32_t defaultSplitSeed = Settings{}.splitSeed;
  if (s.splitSeed != defaultSplitSeed && !(s.holdout > 0.0)) {
    problems.push_back({"split_seed", std::to_string(s.splitSeed),
                        "the seed of the rows a holdout draws; it needs holdout = a fraction above 0, e.g. 0.25"});
  }
  if (holdoutGiven && !setup.HasHeldOutRows()) {
    const std::size_t rows = setup.data.RowCount();
    const std::size_t held = HeldOutRowCount(rows, s.holdout);
    const std::string of = " of the " + std::to_string(rows) + " cases";
    if (held == 0) {
      // The message gives the least fraction that rounds to one row, 0.5 / rows: 0.025 for 20
      // cases.
      problems.push_back({"holdout", holdout,
                          "holds out no row" + of + " (the nearest whole number to holdout x cases): at least " +
                              Figure(0.5 / static_cast<double>(rows)) + " to hold out one"});
    } else if (held >= rows) {
      problems.push_back({"holdout", holdout,
                          "holds out all " + std::to_string(rows) + " cases (the nearest whole number to holdout x "
                          "cases) and leaves no row to run on: a smaller fraction"});
    }
  }
  // Only rows from a test file are checked against the cases' columns; rows drawn by holdout are
  // cut from the cases and share their columns.
  if (setup.HasHeldOutRows() && !holdoutGiven) {
    const std::string difference = HeldOutColumnDifference(setup.data, setup.heldOut);
    if (!difference.empty()) {
      problems.push_back({"test_cases", std::to_string(setup.heldOut.RowCount()) + " rows",
                          difference + ": " + ColumnsAllowed(setup.data)});
    }
  }
  return problems;
}

}  // namespace gep
