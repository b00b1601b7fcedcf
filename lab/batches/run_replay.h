#pragma once
// The report text of a seed's run, made in memory by the same code as gep's.

#include <cstdint>
#include <string>

#include "genome/run_setup.h"

namespace gep::lab {

struct ReplayedReport {
  std::string header;  // the settings and fitness cases, written once per start of gep
  std::string run;     // everything after the header: the listings and how the run ended
};

// What gep appends to its report file when started in calendar second `seed`.
ReplayedReport ReplayReport(const RunSetup& setup, std::uint32_t seed);

}  // namespace gep::lab
