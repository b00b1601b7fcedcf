/*
 * Builds one-variable data sets by moving each argument into its DataSet field, so callers passing
 * temporaries copy no column; GepFitnessCases uses it for gep's ten stored rows.
 */
#include "genome/data_set.h"

#include <utility>

namespace gep {

DataSet OneVariableData(std::string name, std::vector<double> inputs, std::string targetName,
                        std::vector<double> targets) {
  DataSet data;
  data.variableNames.push_back(std::move(name));
  data.variables.push_back(std::move(inputs));
  data.targetName = std::move(targetName);
  data.targets = std::move(targets);
  return data;
}

DataSet GepFitnessCases() {
  return OneVariableData("a", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "y",
                         {15, 129, 547, 1593, 3711, 7465, 13539, 22737, 35983, 54321});
}

}  // namespace gep
