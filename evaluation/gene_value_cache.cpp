#include "evaluation/gene_value_cache.h"

namespace gep {

void GeneValueCache::Clear() {
  slots_.fill(Slot{NoSignature, 0});
  count_ = 0;
}

void GeneValueCache::MakeRoomForGeneration() {
  if (Capacity - count_ < GeneSignatureCount) Clear();
}

void GeneValueCache::Add(GeneSignature signature, const CaseValues& values, CaseFailures failures) {
  if (signature == NoSignature || count_ == Capacity) return;
  std::uint32_t slot = SlotOf(signature);
  while (slots_[slot].signature != NoSignature) slot = (slot + 1) % SlotCount;
  slots_[slot] = Slot{signature, static_cast<std::uint16_t>(count_)};
  entries_[count_] = Entry{values, failures};
  ++count_;
}

}  // namespace gep
