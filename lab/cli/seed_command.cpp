#include "lab/cli/seed_command.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "genome/run_setup.h"
#include "lab/console/progress_meter.h"
#include "lab/reports/report_lines.h"
#include "lab/reports/report_parser.h"
#include "lab/seeds/generator_states.h"
#include "lab/seeds/seed_finder.h"
#include "lab/text/calendar_time.h"

namespace gep::lab {
namespace {

constexpr int NotFoundStatus = 1;
constexpr int UsageStatus = 2;

// Every seed has a twin 2^31 apart with the same run, so the states below 2^31 with
// their twins cover every seed.
constexpr SeedRange WholeRange{0, TwinBit - 1};

// Within a range of seeds, seeds whose first one or two populations were discarded
// (every fitness 0) are looked for too, in ranges up to a few days long: each such
// count costs as many populations per seed as it discards. Other runs are left to the
// search of every state, which steps back from the listed population.
constexpr std::int32_t MostDiscardedInARange = 2;
constexpr std::uint64_t MostSeedsSearchedForDiscards = 1u << 18;

std::int32_t MostDiscardedIn(SeedRange seeds) {
  return seeds.Count() <= MostSeedsSearchedForDiscards ? MostDiscardedInARange : 0;
}

SeedRange NearWindow(std::uint32_t second) {
  const std::uint32_t first = second > NearWindowSeconds ? second - NearWindowSeconds : 0;
  const std::uint32_t last = second < UINT32_MAX - NearWindowSeconds ? second + NearWindowSeconds : UINT32_MAX;
  return {first, last};
}

void PrintSeed(const FoundSeed& found, std::ostream& out) {
  out << found.seed << ' ' << CalendarTime(found.seed);
  if (found.discardedPopulations == 1) out << " (its first population was discarded: every fitness 0)";
  if (found.discardedPopulations > 1) {
    out << " (its first " << found.discardedPopulations << " populations were discarded: every fitness 0)";
  }
  out << '\n';
}

std::string RangeText(SeedRange range) {
  return std::to_string(range.first) + " ... " + std::to_string(range.last);
}

// The report line at which the search lost the run: generation 0 when no seed generates
// it, otherwise the first line that the closest replay writes differently.
void WhereTheMatchFailed(const ReportRun& run, const ListedRun& listed, const std::optional<ClosestReplay>& closest,
                         std::ostream& out) {
  if (!closest) {
    out << "  No seed generates generation 0 as listed from line " << run.listingsFirstLine << ".\n";
    return;
  }
  const auto agreed = listed.text.begin() + static_cast<std::ptrdiff_t>(closest->agreedBytes);
  const auto line = run.listingsFirstLine + static_cast<std::size_t>(std::count(listed.text.begin(), agreed, '\n'));
  out << "  The closest run, of seed " << closest->seed << ", first differs from the report at line " << line
      << ".\n";
}

}  // namespace

ListedRun ListedRunOf(const Settings& settings, const ReportRun& run, std::string listings) {
  ListedRun listed;
  const SymbolSet symbols = ListedRunSymbols(settings);
  for (const std::string& chromosome : run.firstPopulation) {
    for (const char symbol : chromosome) listed.firstPopulation.push_back(symbols.CodeOf(symbol));
  }
  listed.text = std::move(listings);
  listed.complete = run.ending != ReportEnding::Incomplete;
  return listed;
}

int FindSeedCommand(const SeedOptions& options, std::ostream& out, std::ostream& errors) {
  const std::string& file = options.reportFile;
  ReportContents contents;
  try {
    contents = ReadReportFile(file);
  } catch (const ReportFileError& error) {
    errors << "gep-lab: " << file << ": " << error.what() << '\n';
    return UsageStatus;
  }
  const std::vector<ReportRun>& runs = contents.runs;
  if (runs.empty()) {
    for (const ReportDamage& damage : contents.strayText) {
      errors << "gep-lab: " << file << ", line " << damage.line << ": " << damage.reason << '\n';
    }
    return UsageStatus;
  }
  const std::size_t number = options.run.value_or(runs.size());
  if (number == 0 || number > runs.size()) {
    errors << "gep-lab: " << file << " holds " << runs.size() << (runs.size() == 1 ? " run" : " runs") << ", no run "
           << number << '\n';
    return UsageStatus;
  }
  const ReportRun& run = runs[number - 1];
  if (run.damage) {
    errors << "gep-lab: " << file << ", line " << run.damage->line << ": " << run.damage->reason << '\n'
           << "gep-lab: run " << number << " is damaged: no seed is looked for\n";
    return UsageStatus;
  }
  const std::string which = "run " + std::to_string(number) + " of " + file;
  // The search replays gep's own settings; a run of other settings (gep-lab run
  // --settings) has no seed among gep's runs, and searching them would only take time.
  if (RunSetup{run.settings, run.data, run.heldOut} != RunSetup{}) {
    out << "No seed can be found for " << which
        << ": its header states settings other than gep's, and seeds are found for gep's own runs.\n";
    return NotFoundStatus;
  }
  if (run.firstPopulation.empty()) {
    out << "No seed can be found for " << which
        << ": its generation 0 is not completely listed, and the seed is found from it.\n";
    return NotFoundStatus;
  }
  std::string listings;
  try {
    listings = LinesOfFile(file, run.listingsFirstLine, run.lastLine);
  } catch (const ReportFileError& error) {
    errors << "gep-lab: " << file << ": " << error.what() << '\n';
    return UsageStatus;
  }

  const RunSetup setup;
  const ListedRun listed = ListedRunOf(setup.settings, run, std::move(listings));
  // One meter for each search, each over its own number of states.
  std::optional<ProgressMeter> meter;
  std::uint64_t meterTotal = 0;
  const SearchProgress progress = [&](std::uint64_t done, std::uint64_t total) {
    if (!meter || total != meterTotal) {
      if (meter) meter->Finish();
      meter.emplace(errors, options.terminal ? ProgressStyle::Bar : ProgressStyle::Lines, total,
                    ProgressMeter::Clock::now(), "states");
      meterTotal = total;
    }
    meter->Update(done);
  };

  std::vector<FoundSeed> found;
  std::optional<ClosestReplay> closest;
  std::string searched = "0 ... 4294967295";
  if (options.seeds) {
    found = FindSeeds(setup, listed, *options.seeds, options.jobs, MostDiscardedIn(*options.seeds), progress, &closest);
    // The search finds the twins 2^31 apart too; only the seeds asked for are told.
    const SeedRange asked = *options.seeds;
    std::erase_if(found, [asked](const FoundSeed& seed) { return seed.seed < asked.first || seed.seed > asked.last; });
    searched = RangeText(asked);
  } else {
    if (options.near) {
      const SeedRange window = NearWindow(*options.near);
      found = FindSeeds(setup, listed, window, options.jobs, MostDiscardedIn(window), progress, &closest);
      if (meter) meter->Finish();
      if (!found.empty()) {
        errors << "gep-lab: searched the day either side of " << CalendarTime(*options.near)
               << " and the seeds 2^31 apart; without --near every seed is searched\n";
      }
    }
    if (found.empty()) found = FindSeeds(setup, listed, WholeRange, options.jobs, 0, progress, &closest);
  }

  if (meter) meter->Finish();
  if (found.empty()) {
    out << "No seed in " << searched << " produces " << which
        << ": the report was not written by this gep with this seed, or was edited.\n";
    WhereTheMatchFailed(run, listed, closest, out);
    return NotFoundStatus;
  }
  for (const FoundSeed& seed : found) PrintSeed(seed, out);
  return 0;
}

}  // namespace gep::lab
