#pragma once
// The rows a run fits: a column of doubles for each variable, named as its data names
// it, and the target column that an expression should reproduce. gep's own data is one
// variable, its terminal `a`, over ten rows. Settings say how a run searches; the data
// say what it fits: a run gets both.

#include <cstddef>
#include <string>
#include <vector>

namespace gep {

struct DataSet {
  std::vector<std::string> variableNames;      // one name a variable column
  std::vector<std::vector<double>> variables;  // variables[v][row]
  std::string targetName;
  std::vector<double> targets;  // one a row

  std::size_t RowCount() const { return targets.size(); }
  std::size_t VariableCount() const { return variables.size(); }

  bool operator==(const DataSet&) const = default;
};

// One variable `name` with its values, and the targets at those values.
DataSet OneVariableData(std::string name, std::vector<double> inputs, std::string targetName,
                        std::vector<double> targets);

// gep's ten fitness cases, stored rather than computed: a = 1 ... 10 and
// f(a) = 5a^4 + 4a^3 + 3a^2 + 2a + 1; the target column is named y, as in a CSV file.
DataSet GepFitnessCases();

}  // namespace gep
