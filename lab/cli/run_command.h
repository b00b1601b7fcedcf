#pragma once
// gep-lab run: the run that gep performs when started in calendar second `seed` with
// `reportFile` typed at its prompt, through the very same code; with other settings,
// the same run of those settings.

#include <cstdint>
#include <ostream>
#include <string>

#include "genome/run_setup.h"

namespace gep::lab {

struct RunConsole {
  bool quiet = false;     // no progress lines (--quiet, or a console that is the report)
  bool terminal = false;  // the console is a terminal: progress lines tell the time left
};

// Appends the report of the run of `setup` (valid settings and data) to `reportFile` and returns
// gep's exit status. The console gets gep's texts after the prompt, with the progress
// lines as gep-lab shows them (lab/console/progress_filter.h); a run whose generation 0
// never scored is told in words on `errors`.
int RunSeed(const RunSetup& setup, std::uint32_t seed, const std::string& reportFile, const RunConsole& shown,
            std::ostream& console, std::ostream& errors);

// True for a name that gep's prompt could take: one word without white space.
bool IsTypableFileName(const std::string& name);

// The line that tells a run ended because no program of any of `draws` draws of
// generation 0 scored on any case.
std::string NothingScoredMessage(std::int64_t draws);

}  // namespace gep::lab
