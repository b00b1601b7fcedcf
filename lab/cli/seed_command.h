#pragma once
// gep-lab seed: the seeds (calendar seconds) whose run is a run listed in a report, so
// that the run can be replayed with gep-lab run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "genome/settings.h"
#include "lab/inputs/seed_arguments.h"
#include "lab/reports/report_parser.h"
#include "lab/seeds/seed_finder.h"

namespace gep::lab {

struct SeedOptions {
  std::string reportFile;
  std::optional<std::size_t> run;        // counted from 1; the last run when absent
  unsigned jobs = 1;                     // search threads
  std::optional<std::uint32_t> near;     // search one day either side of this second first
  std::optional<SeedRange> seeds;        // search only these seeds (and those 2^31 apart)
  bool terminal = false;                 // `errors` is a terminal: a progress bar there, else progress lines
};

// Half the width of the window that --near searches first: one day.
inline constexpr std::uint32_t NearWindowSeconds = 86400;

// The run as the finder needs it: generation 0 as codes, and `listings`, its lines
// after the header (lines listingsFirstLine ... lastLine of its report).
ListedRun ListedRunOf(const Settings& settings, const ReportRun& run, std::string listings);

// Prints every seed found, one a line with its calendar time, and returns 0; returns 1
// with a message when the run has no complete generation 0 or no seed produces it,
// and 2 for a file that cannot be read, holds no run, or whose run is damaged, or a
// run number out of range.
int FindSeedCommand(const SeedOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace gep::lab
