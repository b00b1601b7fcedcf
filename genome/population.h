#pragma once
// The population of a run: every chromosome's codes, chromosome-major, in one buffer
// (pCromossomaNumerico) that stays in place for the whole run, so a view of the codes
// holds until Release. The codes are the one authoritative form; the symbols are
// produced from them where text is needed.

#include <cstdint>
#include <span>

#include "genome/allocation.h"
#include "genome/settings.h"

namespace gep {

class Population {
 public:
  explicit Population(const Settings& settings)
      : chromosomeLength_(settings.ChromosomeLength()),
        codes_(Allocate<std::int32_t>(BufferName::pCromossomaNumerico, settings.PopulationCodes())) {}

  std::span<std::int32_t> Codes() { return codes_.span(); }
  std::span<const std::int32_t> Codes() const { return codes_.span(); }
  std::span<const std::int32_t> Chromosome(std::int32_t c) const {
    return Codes().subspan(static_cast<std::size_t>(c) * chromosomeLength_, static_cast<std::size_t>(chromosomeLength_));
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(codes_.size()) / chromosomeLength_; }
  std::int32_t ChromosomeLength() const { return chromosomeLength_; }
  void Release() { codes_.reset(); }

 private:
  std::int32_t chromosomeLength_;
  Buffer<std::int32_t> codes_;
};

}  // namespace gep
