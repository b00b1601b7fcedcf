#pragma once
// The scores of chromosomes already evaluated in this run, found by the keys of their
// genes (which hold every code of a gene, see gene_value_cache.h). Elitism brings back
// the best chromosome of the generation before and selection copies chromosomes that
// no operator touches afterwards, so some chromosomes of a generation repeat ones
// already scored; a found chromosome needs neither its genes linked nor its fitness
// computed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/gene_value_cache.h"

namespace gep {

// What a chromosome scored: whether it is viable ("T") and its fitness.
struct ChromosomeScore {
  bool viable = false;
  double fitness = 0.0;
};

class ChromosomeCache {
 public:
  // Chromosomes of `geneCount` genes, of a population of `populationSize`.
  ChromosomeCache(std::size_t geneCount, std::size_t populationSize);

  // A hash of the gene keys of a chromosome, where its place in the cache is looked up.
  static std::uint64_t HashOf(std::span<const GeneKey> geneKeys);

  // The score of the chromosome of exactly these gene keys (of this hash), or null when
  // it is not known. The score stays as it is until the next Add. None of the keys may
  // be NoGeneKey.
  const ChromosomeScore* Find(std::span<const GeneKey> geneKeys, std::uint64_t hash) const;

  // Keeps the chromosome's score, in place of whatever chromosome had the same place.
  // None of the keys may be NoGeneKey (which stands for more than one gene).
  void Add(std::span<const GeneKey> geneKeys, std::uint64_t hash, ChromosomeScore score);

 private:
  std::size_t PlaceOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & placeMask_; }

  std::size_t geneCount_;
  std::size_t placeMask_;
  std::vector<std::uint64_t> hashes_;
  std::vector<ChromosomeScore> scores_;
  std::vector<GeneKey> keys_;  // geneCount_ per place; NoGeneKey in a place never filled
};

}  // namespace gep
