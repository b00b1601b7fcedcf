#pragma once
// The numeric constants of a population, beside its codes: for each chromosome and each
// of its genes a domain (one index a tail position, the k-th naming the constant of the
// gene's k-th constant leaf) and the gene's constants. They live in plain vectors, apart
// from the named buffers of the codes, so that a run without constants requests exactly
// what it always did; such a run holds none of them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "genome/constant_draws.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

class GeneConstants {
 public:
  GeneConstants() = default;
  // Room for the population of `settings`, every index and constant 0.
  explicit GeneConstants(const Settings& settings) : GeneConstants(settings, settings.populationSize) {}
  // Room for `chromosomes` chromosomes of `settings` (one, for elitism's copy).
  GeneConstants(const Settings& settings, std::int32_t chromosomes);

  bool Empty() const { return count_ == 0; }
  std::int32_t Count() const { return count_; }  // constants a gene
  std::int32_t DomainLength() const { return domainLength_; }
  std::int32_t GeneCount() const { return genes_; }
  std::int32_t Chromosomes() const { return chromosomes_; }

  std::span<std::int32_t> Domain(std::int32_t c, std::int32_t g) {
    return std::span(domains_).subspan(Gene(c, g) * domainLength_, static_cast<std::size_t>(domainLength_));
  }
  std::span<const std::int32_t> Domain(std::int32_t c, std::int32_t g) const {
    return std::span(domains_).subspan(Gene(c, g) * domainLength_, static_cast<std::size_t>(domainLength_));
  }
  std::span<double> Constants(std::int32_t c, std::int32_t g) {
    return std::span(constants_).subspan(Gene(c, g) * count_, static_cast<std::size_t>(count_));
  }
  std::span<const double> Constants(std::int32_t c, std::int32_t g) const {
    return std::span(constants_).subspan(Gene(c, g) * count_, static_cast<std::size_t>(count_));
  }

  // Chromosome `target` takes the domains and constants of chromosome `source` of `from`.
  void CopyChromosome(const GeneConstants& from, std::int32_t source, std::int32_t target);
  // Chromosomes a and b exchange the domain and constants of gene g.
  void SwapGene(std::int32_t a, std::int32_t b, std::int32_t g);
  // Gene g of chromosome c moves to the front with its domain and constants; the genes
  // before it move one place on, as gene transposition moves the codes.
  void MoveGeneToFront(std::int32_t c, std::int32_t g);

  bool operator==(const GeneConstants&) const = default;

 private:
  std::size_t Gene(std::int32_t c, std::int32_t g) const {
    return static_cast<std::size_t>(c) * static_cast<std::size_t>(genes_) + static_cast<std::size_t>(g);
  }

  std::int32_t chromosomes_ = 0;
  std::int32_t genes_ = 0;
  std::int32_t domainLength_ = 0;
  std::int32_t count_ = 0;
  std::vector<std::int32_t> domains_;
  std::vector<double> constants_;
};

// Every gene's domain and constants drawn anew, chromosome after chromosome and gene
// after gene: the domain's indices, then the constants. Draws nothing when empty.
void DrawGeneConstants(const Settings& settings, RandomSource& random, GeneConstants& constants);

}  // namespace gep
