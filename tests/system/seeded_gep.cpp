// gep_seeded: the gep program with the seed taken from the command line instead of the
// clock, for whole-program tests. It can also make every request for one named buffer
// fail, so that an exhausted heap is injected from outside the program's logic.
//
//   gep_seeded SEED [--fail-allocation BUFFER] < file-name

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>

#include "app/exhausted_heap.h"
#include "app/output_signals.h"
#include "genome/allocation.h"
#include "app/run_driver.h"
#include "app/standard_descriptors.h"

namespace {

// Distinct from every status the program itself returns (0, 1, 2).
constexpr int UsageStatus = 64;

std::optional<std::uint32_t> ParseSeed(std::string_view text) {
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

int Usage() {
  std::cerr << "usage: gep_seeded SEED [--fail-allocation BUFFER]\n";
  return UsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
  gep::OccupyStandardDescriptors();  // as the shipping gep does
  gep::IgnoreOutputSignals();  // as the shipping gep does
  gep::EndExhaustedHeapWith(STDOUT_FILENO, gep::OutOfMemoryMessage, 1);  // as the shipping gep does
  if (argc != 2 && argc != 4) return Usage();
  const std::optional<std::uint32_t> seed = ParseSeed(argv[1]);
  if (!seed) return Usage();
  if (argc == 4) {
    if (std::string_view(argv[2]) != "--fail-allocation" || std::string_view(argv[3]).empty()) return Usage();
    gep::FailAllocationsOf(argv[3]);
  }
  try {
    return gep::RunProgram(std::cin, std::cout, *seed, std::cerr);
  } catch (const std::bad_alloc&) {  // as the shipping gep does
    std::cout << gep::OutOfMemoryMessage << std::flush;
    return 1;
  }
}
