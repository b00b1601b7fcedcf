#pragma once
// The program as a whole: start-up, one evolutionary run, the exit status.

#include <cstdint>
#include <iostream>
#include <string>

#include "report/report_writer.h"

namespace gep {

inline constexpr std::size_t MaxFileNameLength = 79;

enum class RunEnding { MaximumFitness, GenerationLimit, Extinction };

// What a finished run reached, for callers that study runs.
struct RunOutcome {
  RunEnding ending = RunEnding::GenerationLimit;
  std::int32_t generationsListed = 0;  // generations 0 ... generationsListed - 1 were reported
  double bestFitness = 0.0;            // best fitness of the last listed generation
  std::string bestProgram;             // its best chromosome, 91 symbols
};

// One evolutionary run from the current state of the random sequence: the initial
// population, then generation passes until fitness 200, generation 99 or extinction.
// `fileName` is the report file that the population generator opens and closes.
// Throws AllocationFailure when a buffer cannot be obtained.
RunOutcome PerformRun(const std::string& fileName, ReportWriter& writer, std::ostream& console);

// The whole program: seeds the generator with `seed`, prompts for the report file name
// on `console`, reads it from `input`, appends the report and returns the exit status:
// 0 after a complete run, 1 after an allocation failure, 2 for a name over 79
// characters or a report that could not be completely written.
int RunProgram(std::istream& input, std::ostream& console, std::uint32_t seed, std::ostream& errors = std::cerr);

// The program once the report file name is known, from the generator as it stands
// (RunProgram seeds it first): opens the file for appending, writes the header and
// one run, and returns the exit status as RunProgram does.
int RunIntoReportFile(const std::string& fileName, std::ostream& console, std::ostream& errors = std::cerr);

}  // namespace gep
