#pragma once
// gep-lab run: the run that gep performs when started in calendar second `seed` with
// `reportFile` typed at its prompt, through the very same code; with other settings,
// the same run of those settings.

#include <cstdint>
#include <ostream>
#include <string>

#include "genome/run_setup.h"

namespace gep::lab {

// Appends the report of the run of `setup` (valid settings and data) to `reportFile` and returns
// gep's exit status. The console gets gep's texts after the prompt; with `quiet` the
// progress lines are left out.
int RunSeed(const RunSetup& setup, std::uint32_t seed, const std::string& reportFile, bool quiet,
            std::ostream& console, std::ostream& errors);

// True for a name that gep's prompt could take: one word without white space.
bool IsTypableFileName(const std::string& name);

}  // namespace gep::lab
