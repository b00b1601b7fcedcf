#pragma once
// The one way a run obtains its buffers. Every buffer is requested from the heap under
// its own name; a failed request throws AllocationFailure, which the run driver turns
// into "Error! No memory for <name>!!" and exit status 1.

#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include "genome/buffer_names.h"

namespace gep {

class AllocationFailure : public std::exception {
 public:
  explicit AllocationFailure(BufferName buffer) : buffer_(buffer) {}
  BufferName buffer() const noexcept { return buffer_; }
  // The name of the buffer, null-terminated.
  const char* bufferName() const noexcept { return NameOf(buffer_).data(); }
  const char* what() const noexcept override { return bufferName(); }

 private:
  BufferName buffer_;
};

namespace detail {

// A run requests buffers of the same few sizes every generation. Each thread keeps the
// blocks of the buffers it released last (up to KeptBlocks) and hands the last one of
// exactly the requested size to the next request: one generation's requests take 138 ns
// instead of 295 ns (BM_BufferRequests), and a batch some 4 % less time, its blocks
// being still in the processor's cache. Kept per thread, so runs on different threads
// never share a block.
inline constexpr std::size_t KeptBlocks = 32;

// A block of `bytes` bytes, a kept one if there is one; null when the heap has none.
void* TakeBlock(std::size_t bytes) noexcept;
// Keeps the block for a later request; when KeptBlocks are kept, the oldest is freed.
void ReleaseBlock(void* block, std::size_t bytes) noexcept;

template <class T>
struct BlockRelease {
  std::size_t bytes = 0;
  void operator()(T* data) const noexcept { ReleaseBlock(data, bytes); }
};

}  // namespace detail

// An owned, fixed-size array in a block of the heap. Released when it goes out of scope
// or on reset().
template <class T>
class Buffer {
 public:
  Buffer() = default;
  // `data`: a block from detail::TakeBlock of size * sizeof(T) bytes.
  Buffer(T* data, std::size_t size) : data_(data, detail::BlockRelease<T>{size * sizeof(T)}), size_(size) {}

  T* data() noexcept { return data_.get(); }
  const T* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }
  std::span<T> span() noexcept { return {data(), size_}; }
  std::span<const T> span() const noexcept { return {data(), size_}; }
  operator std::span<T>() noexcept { return span(); }
  operator std::span<const T>() const noexcept { return span(); }
  explicit operator bool() const noexcept { return data_ != nullptr; }

  void reset() noexcept {
    data_.reset();
    size_ = 0;
  }

 private:
  std::unique_ptr<T[], detail::BlockRelease<T>> data_;
  std::size_t size_ = 0;
};

// Test seam: while set, every request for the buffer of this name fails as if the
// heap were exhausted. An empty name clears it. Set it only while no run is going on;
// the program itself never sets it.
void FailAllocationsOf(std::string_view bufferName);

namespace detail {
bool AllocationShouldFail(BufferName buffer);
}

// Requests `count` elements for the named buffer. The elements are not initialised:
// whoever fills the buffer writes every entry it later reads. T is a plain number or
// character type, whose elements live as soon as their storage does.
template <class T>
Buffer<T> Allocate(BufferName buffer, std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  if (detail::AllocationShouldFail(buffer)) throw AllocationFailure(buffer);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw AllocationFailure(buffer);
  T* data = static_cast<T*>(detail::TakeBlock(count * sizeof(T)));
  if (data == nullptr) throw AllocationFailure(buffer);
  return Buffer<T>(data, count);
}

// The most elements of a buffer that a run requests only because gep has always
// requested it, and never reads (the level grids, the values of every gene, the records
// of every generation). Sized as gep sized them, they grow with the population times
// the head length squared, the cases or the generations, into gigabytes of address
// space for the largest settings, which a tight `ulimit -v` would refuse; gep's own
// are far smaller (17150 elements at most) and are requested as they always were.
inline constexpr std::size_t LargestUnreadRequest = std::size_t{1} << 20;

// Requests a buffer that nothing reads: `count` elements as gep sized it, at most
// LargestUnreadRequest.
template <class T>
Buffer<T> AllocateUnread(BufferName buffer, std::size_t count) {
  return Allocate<T>(buffer, count < LargestUnreadRequest ? count : LargestUnreadRequest);
}

}  // namespace gep
