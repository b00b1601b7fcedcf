/*
 * Reads the kernel's MemAvailable figure from /proc/meminfo, which is in kibibytes, and returns it
 * as bytes.
 */
#include "lab/text/available_memory.h"

#include <fstream>
#include <string>

namespace gep::lab {

std::optional<std::uint64_t> AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kibibytes = 0;
  std::string unit;
  while (meminfo >> key >> kibibytes >> unit) {
    if (key == "MemAvailable:") return kibibytes * 1024;
  }
  return std::nullopt;
}

}  // namespace gep::lab
