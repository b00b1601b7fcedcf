#include "genome/allocation.h"

#include <atomic>
#include <cstdint>

namespace gep {
namespace {
// The buffer whose requests fail, as an index of BufferRequests; none by default.
constexpr int NoFailingBuffer = -1;
std::atomic<int> failingBuffer{NoFailingBuffer};
}  // namespace

void FailAllocationsOf(std::string_view bufferName) {
  int failing = NoFailingBuffer;
  for (const BufferRequest& request : BufferRequests) {
    if (request.name == bufferName) failing = static_cast<int>(request.buffer);
  }
  failingBuffer.store(failing, std::memory_order_relaxed);
}

namespace detail {
bool AllocationShouldFail(BufferName buffer) {
  return failingBuffer.load(std::memory_order_relaxed) == static_cast<int>(buffer);
}
}  // namespace detail

}  // namespace gep
