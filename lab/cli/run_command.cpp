#include "lab/cli/run_command.h"

#include <algorithm>
#include <cctype>

#include "app/run_driver.h"
#include "genome/random_source.h"
#include "lab/console/progress_filter.h"
#include "lab/console/stop_signals.h"

namespace gep::lab {
namespace {

// 1000000 as "1,000,000".
std::string WithThousands(std::int64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Whether the run ended because generation 0 never scored: it drew generation 0 as many
// times as a run may and went no further. Only a run of one generation can also end
// there after scoring at the last draw; that one is told by running it again quietly.
bool EndedWithNothingScored(const RunSetup& setup, std::uint32_t seed, const ProgressLineFilter& console) {
  if (console.LastGeneration() != 0 || console.InitialDraws() < MostInitialDraws(setup.settings, setup.data)) {
    return false;
  }
  if (setup.settings.generationLimit > 1) return true;
  return RunQuietly(setup.settings, setup.data, seed).ending == RunEnding::Extinction;
}

}  // namespace

bool IsTypableFileName(const std::string& name) {
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string NothingScoredMessage(std::int64_t draws) {
  return "gep-lab: no program of the first population scored on any case after " + WithThousands(draws) +
         " draws: check the data and the function set, or score by a measure that ranks every program "
         "(fitness = \"rmse\" or \"r2\")\n";
}

int RunSeed(const RunSetup& setup, std::uint32_t seed, const std::string& reportFile, const RunConsole& shown,
            std::ostream& console, std::ostream& errors) {
  RandomSource random(setup.settings.generator, seed);
  ProgressLineFilter filter(console, RunProgress{.show = !shown.quiet,
                                                 .generations = setup.settings.generationLimit,
                                                 .timeLeft = shown.terminal});
  std::ostream filtered(&filter);
  // Ctrl-C or SIGTERM ends the run after the generation under way is listed, so the
  // report ends at a whole generation; a second signal ends gep-lab at once.
  const StopSignals signals;
  const GenerationWatch watch = [&](const GenerationFigures& figures) {
    if (!figures.nothingScored) filter.NoteBestFitness(figures.bestFitness);
    return signals.Received() == 0;
  };
  // A generation's least squares asks too, so a long one is cut short.
  const StopRequest stopRequested = [&signals] { return signals.Received() != 0; };
  int status = RunIntoReportFile(setup, random, reportFile, filtered, errors, watch, stopRequested);
  filtered.flush();
  if (const int signal = signals.Received(); signal != 0) {
    errors << "Interrupted by " << StopSignalName(signal) << ": the report ends after generation "
           << filter.LastGeneration() << ".\n"
           << std::flush;
    return status == 0 ? 128 + signal : status;
  }
  if (status == 0 && EndedWithNothingScored(setup, seed, filter)) {
    errors << NothingScoredMessage(filter.InitialDraws()) << std::flush;
  }
  return status;
}

}  // namespace gep::lab
