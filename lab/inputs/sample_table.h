#pragma once
// The [sample] table of a problem file: how many rows to draw, from which seed, with how
// much noise, and each variable's range, in the file's order:
//
//   [sample]
//   rows = 1000
//   seed = 1
//   noise = 0.0            # optional
//   [sample.variables]
//   theta = [1.0, 3.0]     # uniform on [LOW, HIGH]

#include <cstdint>
#include <string>
#include <string_view>
#include <toml++/toml.h>
#include <vector>

#include "lab/inputs/settings_problems.h"

namespace gep::lab {

// The most rows a problem file may draw.
inline constexpr std::int64_t MostSampledRows = 10'000'000;

struct SampledVariable {
  std::string name;
  double low = 0.0;
  double high = 0.0;

  bool operator==(const SampledVariable&) const = default;
};

struct SampleRecipe {
  std::int64_t rows = 0;
  std::uint32_t seed = 0;
  double noise = 0.0;  // the noise's standard deviation over the targets' root mean square
  std::vector<SampledVariable> variables;  // the columns, in the file's order

  std::vector<std::string> VariableNames() const;

  bool operator==(const SampleRecipe&) const = default;
};

// What reading a [sample] table found: the recipe, complete only without problems.
struct SampleTableReading {
  SampleRecipe recipe;
  std::vector<SettingsFileProblem> problems;
};

// Reads `sample`, the value of the key `sample` at `line`, whose data has the target column
// `target` (no variable may be named so). Every problem is told with its line.
SampleTableReading ReadSampleTable(const toml::node& sample, std::int64_t line, std::string_view target);

}  // namespace gep::lab
