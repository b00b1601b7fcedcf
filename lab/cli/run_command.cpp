#include "lab/cli/run_command.h"

#include <algorithm>
#include <cctype>

#include "app/run_driver.h"
#include "genome/random_source.h"
#include "lab/console/progress_filter.h"

namespace gep::lab {

bool IsTypableFileName(const std::string& name) {
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

int RunSeed(const RunSetup& setup, std::uint32_t seed, const std::string& reportFile, bool quiet,
            std::ostream& console, std::ostream& errors) {
  RandomSource random(seed);
  if (!quiet) return RunIntoReportFile(setup.settings, setup.data, random, reportFile, console, errors);
  ProgressLineFilter filter(console);
  std::ostream filtered(&filter);
  const int status = RunIntoReportFile(setup.settings, setup.data, random, reportFile, filtered, errors);
  filtered.flush();
  return status;
}

}  // namespace gep::lab
