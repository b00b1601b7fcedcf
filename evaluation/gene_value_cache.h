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

// Each signature has one place; a gene added there replaces whatever gene was there.
// A generation has about a hundred and fifty different genes, so few replacements
// occur, and an entry keeps its values beside its signature: one lookup, one read.
class GeneValueCache {
 public:
  struct Entry {
    GeneSignature signature = NoSignature;
    CaseFailures failures = 0;
    CaseValues values{};
  };

  // The entry of a gene with this signature, or null. NoSignature is never found. The
  // entry stays as it is until the next Add.
  const Entry* Find(GeneSignature signature) const {
    const Entry& entry = entries_[PlaceOf(signature)];
    return entry.signature == signature && signature != NoSignature ? &entry : nullptr;
  }

  void Add(GeneSignature signature, const CaseValues& values, CaseFailures failures) {
    if (signature != NoSignature) entries_[PlaceOf(signature)] = Entry{signature, failures, values};
  }

 private:
  static constexpr std::uint32_t PlaceCount = 1024;
  static_assert((PlaceCount & (PlaceCount - 1)) == 0);

  static std::uint32_t PlaceOf(GeneSignature signature) {
    return static_cast<std::uint32_t>((signature * 0x9E3779B97F4A7C15u) >> 54) % PlaceCount;
  }

  std::array<Entry, PlaceCount> entries_{};
};

}  // namespace gep
