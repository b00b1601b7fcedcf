/*
 * Keeps the one buffer name whose requests fail; every named request checks it before touching the
 * heap.
 */
#include "app/allocation.h"

namespace gep {
namespace {
std::string failingBuffer;
}

void FailAllocationsOf(std::string_view bufferName) { failingBuffer = bufferName; }

namespace detail {
bool AllocationShouldFail(const char* bufferName) {
  return !failingBuffer.empty() && failingBuffer == bufferName;
}
}  // namespace detail

}  // namespace gep
