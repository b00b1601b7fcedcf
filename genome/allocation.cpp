#include "genome/allocation.h"

#include <algorithm>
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

// The blocks a thread keeps, each with its size, oldest first. Under AddressSanitizer a
// kept block is marked unusable, so that a buffer used after its release is still
// reported. Trivially destructible, so that it stays usable to the thread's very end: a
// buffer released after the thread's kept blocks were freed (one held by an object of
// static storage) goes straight back to the heap.
struct BlockStore {
  struct Block {
    void* block;
    std::size_t bytes;
  };
  std::array<Block, KeptBlocks> kept;
  std::size_t count;
  bool ended;  // the thread's kept blocks were freed; none is kept any more

  // Removes entry i, keeping the order of the others.
  void Remove(std::size_t i) {
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept.begin() + static_cast<std::ptrdiff_t>(count),
              kept.begin() + static_cast<std::ptrdiff_t>(i));
    --count;
  }
};
thread_local BlockStore keptBlocks{};

// Frees the thread's kept blocks when the thread ends.
struct BlockStoreEnd {
  ~BlockStoreEnd() {
    for (std::size_t i = 0; i < keptBlocks.count; ++i) {
      ASAN_UNPOISON_MEMORY_REGION(keptBlocks.kept[i].block, keptBlocks.kept[i].bytes);
      ::operator delete(keptBlocks.kept[i].block);
    }
    keptBlocks.count = 0;
    keptBlocks.ended = true;
  }
};
thread_local BlockStoreEnd blockStoreEnd;

}  // namespace

// The block of this size released last: the one most likely still in the processor's
// cache.
void* TakeBlock(std::size_t bytes) noexcept {
  BlockStore& store = keptBlocks;
  for (std::size_t i = store.count; i-- > 0;) {
    if (store.kept[i].bytes != bytes) continue;
    void* block = store.kept[i].block;
    store.Remove(i);
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
  }
  return ::operator new(bytes, std::nothrow);
}

// A full store frees its oldest block: the sizes a thread requests now (those of the
// settings it runs now) are kept, whatever it requested before.
void ReleaseBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  BlockStore& store = keptBlocks;
  if (store.ended) {
    ::operator delete(block);
    return;
  }
  [[maybe_unused]] const BlockStoreEnd* const end = &blockStoreEnd;  // to free the kept blocks when the thread ends
  if (store.count == store.kept.size()) {
    ASAN_UNPOISON_MEMORY_REGION(store.kept[0].block, store.kept[0].bytes);
    ::operator delete(store.kept[0].block);
    store.Remove(0);
  }
  ASAN_POISON_MEMORY_REGION(block, bytes);
  store.kept[store.count++] = {block, bytes};
}

bool AllocationShouldFail(BufferName buffer) {
  return failingBuffer.load(std::memory_order_relaxed) == static_cast<int>(buffer);
}
}  // namespace detail

}  // namespace gep
