#pragma once
// gep-lab's command line: the subcommands run, batch, show, seed, study and predict with their options.

#include <iostream>

namespace gep::lab {

// Parses the arguments, runs the chosen subcommand and returns the exit status:
// the subcommand's own, 0 for --help, 2 for a malformed command line.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out = std::cout, std::ostream& errors = std::cerr);

}  // namespace gep::lab
