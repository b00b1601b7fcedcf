#pragma once
// The verdict on one model of a problem with a known law: its R^2 on the held-out rows,
// its size, and whether it is the law itself (a symbolic solution) or fits the held-out
// rows almost exactly (an accuracy solution).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "genome/run_setup.h"

namespace gep::lab {

// The formula of a run's best program in GiNaC notation over the data's column names,
// constants and linear scaling applied as the run applied them.
std::string ModelFormula(const RunSetup& setup, std::string_view program);

struct ModelVerdict {
  std::optional<double> testR2;   // R^2 on setup.heldOut; none without held-out rows or where undefined
  std::int64_t size = 0;          // nodes of the simplified formula
  bool symbolicSolution = false;
  bool accuracySolution = false;  // testR2 > 0.999

  bool operator==(const ModelVerdict&) const = default;
};

// Throws FormulaError when modelFormula does not parse over the data's variables.
ModelVerdict JudgeModel(const std::string& modelFormula, const std::string& truth, const RunSetup& setup);

}  // namespace gep::lab
