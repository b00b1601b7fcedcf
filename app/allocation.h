#pragma once
// The one way the program obtains its buffers. Every buffer is requested from the
// heap under its own name; a failed request throws AllocationFailure, which the run
// driver turns into "Error! No memory for <name>!!" and exit status 1.

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace gep {

class AllocationFailure : public std::exception {
 public:
  explicit AllocationFailure(const char* bufferName) : bufferName_(bufferName) {}
  const char* bufferName() const noexcept { return bufferName_; }
  const char* what() const noexcept override { return bufferName_; }

 private:
  const char* bufferName_;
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
// heap were exhausted. An empty name clears it. The program itself never sets it.
void FailAllocationsOf(std::string_view bufferName);

namespace detail {
bool AllocationShouldFail(const char* bufferName);
}

namespace detail {
template <class T, bool ZeroFilled>
Buffer<T> AllocateBuffer(const char* bufferName, std::size_t count) {
  if (AllocationShouldFail(bufferName)) throw AllocationFailure(bufferName);
  T* data = ZeroFilled ? new (std::nothrow) T[count]() : new (std::nothrow) T[count];
  if (data == nullptr) throw AllocationFailure(bufferName);
  return Buffer<T>(std::unique_ptr<T[]>(data), count);
}
}  // namespace detail

// Requests `count` zero-initialised elements for the buffer named `bufferName`
// (a string literal: the name outlives the failure that carries it).
template <class T>
Buffer<T> Allocate(const char* bufferName, std::size_t count) {
  return detail::AllocateBuffer<T, true>(bufferName, count);
}

// The same for a buffer in which no entry is read before it is written: its elements
// are left as the heap gives them, which spares clearing it.
template <class T>
Buffer<T> AllocateForWriting(const char* bufferName, std::size_t count) {
  return detail::AllocateBuffer<T, false>(bufferName, count);
}

}  // namespace gep
