#pragma once
// The one way a run obtains its buffers. Every buffer is requested from the heap under
// its own name; a failed request throws AllocationFailure, which the run driver turns
// into "Error! No memory for <name>!!" and exit status 1.

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string_view>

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

// An owned, fixed-size heap array. Released when it goes out of scope or on reset().
template <class T>
class Buffer {
 public:
  Buffer() = default;
  Buffer(std::unique_ptr<T[]> data, std::size_t size) : data_(std::move(data)), size_(size) {}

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
  std::unique_ptr<T[]> data_;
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
// whoever fills the buffer writes every entry it later reads.
template <class T>
Buffer<T> Allocate(BufferName buffer, std::size_t count) {
  if (detail::AllocationShouldFail(buffer)) throw AllocationFailure(buffer);
  T* data = new (std::nothrow) T[count];
  if (data == nullptr) throw AllocationFailure(buffer);
  return Buffer<T>(std::unique_ptr<T[]>(data), count);
}

}  // namespace gep
