#pragma once
// A list of a few integers that an operator needs during one call (its pick list, its
// mutation positions): held inside the object up to InlineCapacity entries, so the
// lists of the usual settings cost no heap request; a longer one lives on the heap.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gep {

template <std::size_t InlineCapacity>
class ShortList {
 public:
  // `size` entries, all 0.
  explicit ShortList(std::size_t size) : size_(size) {
    if (size > InlineCapacity) spilled_.resize(size);
  }

  std::span<std::int32_t> span() { return {size_ > InlineCapacity ? spilled_.data() : inline_.data(), size_}; }
  std::span<const std::int32_t> span() const {
    return {size_ > InlineCapacity ? spilled_.data() : inline_.data(), size_};
  }

 private:
  std::array<std::int32_t, InlineCapacity> inline_{};
  std::vector<std::int32_t> spilled_;
  std::size_t size_;
};

}  // namespace gep
