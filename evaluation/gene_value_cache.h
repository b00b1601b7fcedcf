#pragma once
// The values of genes already evaluated in this run, found by their signatures. After
// selection most genes of a generation are copies of genes of the generation before,
// so most genes need no walk at all.

#include <array>
#include <cstdint>

#include "evaluation/parse_tree_builder.h"
#include "genome/run_constants.h"

namespace gep {

using CaseValues = std::array<double, FitnessCaseCount>;
// Bit i set: an operation failed in fitness case i.
using CaseFailures = std::uint32_t;
static_assert(FitnessCaseCount <= 32, "the case mask must fit its integer");

class GeneValueCache {
 public:
  struct Entry {
    CaseValues values;
    CaseFailures failures;
  };

  GeneValueCache() { Clear(); }

  // The entry of a gene with this signature, or null. NoSignature is never found.
  const Entry* Find(GeneSignature signature) const {
    for (std::uint32_t slot = SlotOf(signature);; slot = (slot + 1) % SlotCount) {
      if (slots_[slot].signature == signature) return &entries_[slots_[slot].entry];
      if (slots_[slot].signature == NoSignature) return nullptr;
    }
  }

  // Empties the cache when a whole generation's genes might not fit any more, so that
  // entries found during a generation stay in place until it ends. The genes of the
  // coming generations soon come back.
  void MakeRoomForGeneration();

  // Keeps the values of a gene whose signature is not yet known (none when full).
  void Add(GeneSignature signature, const CaseValues& values, CaseFailures failures);

 private:
  static constexpr std::int32_t Capacity = 1024;
  static_assert(Capacity >= 2 * GeneSignatureCount, "a generation's genes fit twice");
  static constexpr std::uint32_t SlotCount = 2 * Capacity;  // at most half of the slots are used
  static_assert((SlotCount & (SlotCount - 1)) == 0 && Capacity <= 65536);

  struct Slot {
    GeneSignature signature;
    std::uint16_t entry;
  };

  static std::uint32_t SlotOf(GeneSignature signature) {
    return static_cast<std::uint32_t>((signature * 0x9E3779B97F4A7C15u) >> 53) % SlotCount;
  }
  void Clear();

  std::array<Slot, SlotCount> slots_;
  std::array<Entry, Capacity> entries_;
  std::int32_t count_ = 0;
};

}  // namespace gep
