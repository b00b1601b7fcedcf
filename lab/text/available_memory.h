#pragma once
// The memory the system can still give a process without swapping, as the kernel
// estimates it.

#include <cstdint>
#include <optional>

namespace gep::lab {

// MemAvailable of /proc/meminfo in bytes; nothing where the system does not tell it.
std::optional<std::uint64_t> AvailableMemoryBytes();

}  // namespace gep::lab
