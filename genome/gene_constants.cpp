/*
 * Lays out every gene's domain and constants as fixed-length slices of two flat vectors, slice
 * number c × genes + g, so a chromosome's genes lie back to back. Copying, swapping and rotating
 * those slices keeps them in step with the codes they belong to. Sizes are fixed at construction
 * and never change.
 */
#include "genome/gene_constants.h"

#include <cassert>

namespace gep {

// Without constants the domain length is 0, so domains_ stays empty; 50 chromosomes of 3 genes
// with tail 8 and 10 constants give 1200 domain entries and 1500 constants.
GeneConstants::GeneConstants(const Settings& settings, std::int32_t chromosomes)
    : chromosomes_(chromosomes),
      genes_(settings.geneCount),
      domainLength_(settings.HasConstants() ? settings.TailLength() : 0),
      count_(settings.constants),
      domains_(static_cast<std::size_t>(chromosomes_) * genes_ * domainLength_),
      constants_(static_cast<std::size_t>(chromosomes_) * genes_ * count_) {}

// One copy_n per vector moves a whole chromosome, since its genes are adjacent: genes ×
// domainLength indices and genes × count constants from gene 0 on. Both stores must share gene
// count, domain length and constant count, which only debug builds check.
void GeneConstants::CopyChromosome(const GeneConstants& from, std::int32_t source, std::int32_t target) {
  assert(from.genes_ == genes_ && from.domainLength_ == domainLength_ && from.count_ == count_);
  const auto genes = static_cast<std::size_t>(genes_);
  std::copy_n(from.domains_.begin() + static_cast<std::ptrdiff_t>(from.Gene(source, 0) * domainLength_),
              genes * domainLength_, domains_.begin() + static_cast<std::ptrdiff_t>(Gene(target, 0) * domainLength_));
  std::copy_n(from.constants_.begin() + static_cast<std::ptrdiff_t>(from.Gene(source, 0) * count_), genes * count_,
              constants_.begin() + static_cast<std::ptrdiff_t>(Gene(target, 0) * count_));
}

// a may equal b: swapping a slice with itself leaves it unchanged.
void GeneConstants::SwapGene(std::int32_t a, std::int32_t b, std::int32_t g) {
  const auto domainA = Domain(a, g);
  const auto constantsA = Constants(a, g);
  std::swap_ranges(domainA.begin(), domainA.end(), Domain(b, g).begin());
  std::swap_ranges(constantsA.begin(), constantsA.end(), Constants(b, g).begin());
}

void GeneConstants::MoveGeneToFront(std::int32_t c, std::int32_t g) {
  // The span covers genes 0 … g of chromosome c; rotating it so gene g's slice comes first moves
  // the earlier genes one place on and leaves later genes alone. With g = 2 and domain length 8,
  // entries 16 … 23 move to 0 … 7.
  const auto domains = std::span(domains_).subspan(Gene(c, 0) * domainLength_, (g + 1) * static_cast<std::size_t>(domainLength_));
  std::rotate(domains.begin(), domains.begin() + static_cast<std::ptrdiff_t>(g) * domainLength_, domains.end());
  const auto constants = std::span(constants_).subspan(Gene(c, 0) * count_, (g + 1) * static_cast<std::size_t>(count_));
  std::rotate(constants.begin(), constants.begin() + static_cast<std::ptrdiff_t>(g) * count_, constants.end());
}

// The fixed order, chromosome, gene, domain then constants, is what lets a seed reproduce every
// value; reordering these loops changes every run's draws.
void DrawGeneConstants(const Settings& settings, RandomSource& random, GeneConstants& constants) {
  if (constants.Empty()) return;
  const ConstantRange range = settings.ConstantsRange();
  for (std::int32_t c = 0; c < constants.Chromosomes(); ++c) {
    for (std::int32_t g = 0; g < constants.GeneCount(); ++g) {
      DrawDomainIndices(random, constants.Count(), constants.Domain(c, g));
      DrawConstants(random, range, constants.Constants(c, g));
    }
  }
}

}  // namespace gep
