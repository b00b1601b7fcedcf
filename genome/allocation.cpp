#include "genome/allocation.h"

#include <array>
#include <atomic>
#include <cstdint>

#include <sanitizer/asan_interface.h>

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
namespace {

// The blocks a thread keeps, each with its size; freed when the thread ends. Under
// AddressSanitizer a kept block is marked unusable, so that a buffer used after its
// release is still reported.
class BlockStore {
 public:
  ~BlockStore() {
    for (std::size_t i = 0; i < count_; ++i) {
      ASAN_UNPOISON_MEMORY_REGION(kept_[i].block, kept_[i].bytes);
      ::operator delete(kept_[i].block);
    }
  }

  void* Take(std::size_t bytes) noexcept {
    for (std::size_t i = 0; i < count_; ++i) {
      if (kept_[i].bytes != bytes) continue;
      void* block = kept_[i].block;
      kept_[i] = kept_[--count_];
      ASAN_UNPOISON_MEMORY_REGION(block, bytes);
      return block;
    }
    return ::operator new(bytes, std::nothrow);
  }

  void Keep(void* block, std::size_t bytes) noexcept {
    if (count_ == kept_.size()) {
      ::operator delete(block);
      return;
    }
    ASAN_POISON_MEMORY_REGION(block, bytes);
    kept_[count_++] = {block, bytes};
  }

 private:
  struct Block {
    void* block;
    std::size_t bytes;
  };
  std::array<Block, detail::KeptBlocks> kept_{};
  std::size_t count_ = 0;
};

thread_local BlockStore keptBlocks;

}  // namespace

void* TakeBlock(std::size_t bytes) noexcept { return keptBlocks.Take(bytes); }

void ReleaseBlock(void* block, std::size_t bytes) noexcept {
  if (block != nullptr) keptBlocks.Keep(block, bytes);
}

bool AllocationShouldFail(BufferName buffer) {
  return failingBuffer.load(std::memory_order_relaxed) == static_cast<int>(buffer);
}
}  // namespace detail

}  // namespace gep
