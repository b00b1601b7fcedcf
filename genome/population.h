#pragma once
// The population of a run: every chromosome's codes, chromosome-major, in one buffer
// (pCromossomaNumerico at first). The codes are the one authoritative form; the symbols
// are produced from them where text is needed. Selection hands the population the
// buffer of the selected chromosomes rather than copying them back (BM_RouletteSelect,
// BM_QuietRuns), so a view of the codes holds until the next selection: take views from
// the population where they are used, never across a selection.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <utility>

#include "genome/allocation.h"
#include "genome/gene_constants.h"
#include "genome/settings.h"

namespace gep {

class Population {
 public:
  explicit Population(const Settings& settings)
      : chromosomeLength_(settings.ChromosomeLength()),
        codes_(Allocate<std::int32_t>(BufferName::pCromossomaNumerico, settings.PopulationCodes())),
        constants_(settings) {}

  // Each gene's domain and constants; empty for a run without constants.
  GeneConstants& Constants() { return constants_; }
  const GeneConstants& Constants() const { return constants_; }

  std::span<std::int32_t> Codes() { return codes_.span(); }
  // Makes the codes of `other` (as many) the population's, and hands `other` the old
  // buffer. In debug builds the old codes are overwritten with 0, which is no code, so
  // that a view of them kept by mistake fails the evaluator's check of its codes.
  void TakeCodes(Buffer<std::int32_t>& other) {
    assert(other.size() == codes_.size());
    std::swap(codes_, other);
#ifndef NDEBUG
    std::fill(other.begin(), other.end(), 0);
#endif
  }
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
  GeneConstants constants_;
};

}  // namespace gep
