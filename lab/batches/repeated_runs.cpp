/*
 * Reduces each run to a 64-bit fingerprint by mixing its end state, ending, generation count,
 * best-fitness bits and program hash. Among (fingerprint, seed) pairs, sorting puts runs with
 * equal fingerprints together with their lowest seed first. One pass then counts the distinct
 * fingerprints and finds the lowest repeating seed together with its group's first.
 */
#include "lab/batches/repeated_runs.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace gep::lab {
namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
  return value ^ (value >> 31);
}

std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) { return Mix(seed ^ Mix(value)); }

}  // namespace

std::uint64_t RunFingerprint(const RunOutcome& outcome) {
  std::uint64_t fingerprint = Mix(outcome.endState);
  fingerprint = Combine(fingerprint, static_cast<std::uint64_t>(outcome.ending));
  fingerprint = Combine(fingerprint, static_cast<std::uint64_t>(outcome.generationsListed));
  // bit_cast uses the double's bit pattern, so 0.0 and -0.0 give different fingerprints.
  fingerprint = Combine(fingerprint, std::bit_cast<std::uint64_t>(outcome.bestFitness));
  return Combine(fingerprint, std::hash<std::string>{}(outcome.bestProgram));
}

RepeatedRuns FindRepeatedRuns(std::vector<std::pair<std::uint64_t, std::uint32_t>> runs) {
  RepeatedRuns repeated;
  repeated.runs = runs.size();
  // By fingerprint, then seed: each group's first seed gave its result first.
  std::sort(runs.begin(), runs.end());
  std::size_t groupStart = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // A new fingerprint starts a group and counts as distinct; every later member of the group is
    // a repeat.
    if (i == 0 || runs[i].first != runs[i - 1].first) {
      ++repeated.distinct;
      groupStart = i;
      continue;
    }
    // Keeps the repeat with the lowest seed over all groups: groups {3, 9} and {5, 7} give (7, 5),
    // since 7 < 9.
    if (!repeated.first || runs[i].second < repeated.first->first) {
      repeated.first = {{runs[i].second, runs[groupStart].second}};
    }
  }
  return repeated;
}

std::string RepeatedRunsText(const RepeatedRuns& repeated) {
  std::string text = "Distinct runs: " + std::to_string(repeated.distinct) + " of " + std::to_string(repeated.runs);
  if (!repeated.first) return text + "\n";
  return text + "; warning: seed " + std::to_string(repeated.first->first) + " gave the same run as seed " +
         std::to_string(repeated.first->second) + ", and the figures above count such repeats as runs of their own " +
         "(the generator \"pcg32\" gives every seed a run of its own)\n";
}

}  // namespace gep::lab
