#pragma once
// The runs behind a regressor's fit: one run a seed, the best on training fitness kept. A
// run whose report is to be kept writes gep's report into a file of its own, read back as
// `gep-lab show` reads it; any other run writes nothing, its best program and constants
// taken from its outcome.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/run_driver.h"
#include "genome/run_setup.h"
#include "lab/reports/report_parser.h"

namespace gep::python {

// The kept run as its report tells it.
struct FittedRun {
  std::uint32_t seed = 0;
  std::string program;  // the best chromosome as a report lists it, constants included
  double bestFitness = 0.0;
  double maximumFitness = 0.0;
  lab::ReportEnding ending = lab::ReportEnding::Incomplete;
  std::vector<GenerationFigures> history;  // every listed generation, as the run saw it
  std::int64_t evaluations = 0;            // model outputs over the training rows, least squares' included
};

// The runs were stopped between two generations because the caller asked for it.
class RunsStopped : public std::runtime_error {
 public:
  RunsStopped() : std::runtime_error("the runs were stopped") {}
};

// Where the runs of a fit stand: the generation the slowest run has listed last (-1
// before any), the best fitness of any run, every run's evaluations, and the seconds since
// they started.
struct FitProgress {
  std::int32_t generation = -1;
  double bestFitness = 0.0;
  std::int64_t evaluations = 0;
  double seconds = 0.0;
};
using ProgressShown = std::function<void(const FitProgress&)>;

// Runs `setup` once for each of `seeds`, side by side on a thread each, and keeps the run
// of the highest final best fitness (the first of equal ones). With `report`, the kept
// run's report is appended to it, the bytes `gep-lab run --report` appends for its seed.
// The calling thread waits, asking `stopRequested` (when given) every 50 ms: once it
// answers true every run ends after its generation in hand and RunsStopped is thrown,
// with no report written. `showProgress` (when given) is called by the waiting thread
// about once a second while the runs go on. Throws std::bad_alloc when a run runs out of
// memory and std::runtime_error when a report cannot be written or read back.
FittedRun FitBestOfSeeds(const RunSetup& setup, std::span<const std::uint32_t> seeds,
                         const std::optional<std::filesystem::path>& report,
                         const std::function<bool()>& stopRequested = {}, const ProgressShown& showProgress = {});

}  // namespace gep::python
