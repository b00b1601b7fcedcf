#include "reproduction/transposition.h"

#include <algorithm>

#include "genome/allocation.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {

void InsertAtRoot(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t start, std::int32_t length) {
  const std::int32_t root = shape.GeneStart(g);
  for (std::int32_t j = 0; j < length; ++j) out[root + j] = orig[start + j];
  for (std::int32_t j = 0; j <= shape.headLength - 1 - length; ++j) out[root + length + j] = orig[root + j];
}

void InsertInHead(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t source, std::int32_t site, std::int32_t length) {
  const std::int32_t headEnd = shape.GeneStart(g) + shape.headLength - 1;
  for (std::int32_t j = 0; j < length; ++j) out[site + j] = orig[source + j];
  for (std::int32_t j = 0; j <= headEnd - site - length; ++j) out[site + length + j] = orig[site + j];
}

void MoveGeneToFront(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                     std::int32_t g) {
  const std::int32_t moved = shape.GeneStart(g);
  std::copy_n(orig.begin() + moved, shape.geneLength, out.begin());
  std::copy_n(orig.begin(), moved, out.begin() + shape.geneLength);
}

std::int32_t FindRisStart(const GeneShape& shape, const SymbolSet& symbols, std::span<const std::int32_t> chromosome,
                          std::int32_t g, std::int32_t start) {
  for (std::int32_t i = start; i <= shape.GeneStart(g) + shape.headLength - 2; ++i) {
    if (!symbols.IsTerminalCode(chromosome[i])) return i;
  }
  return -1;
}

namespace {

// Requests the operator's staging buffer, draws its pick list and lets
// `transpose(orig, out)` write, for each picked chromosome in pick order, the stretch
// that it changes into the staging buffer and return that stretch. Only that stretch
// comes back over the population: the rest of the chromosome would come back as it
// was. A transposition reads nothing but its own chromosome, so each one can come
// back before the next is treated.
template <class Transpose>
void TransposePicked(BufferName stagingName, const Settings& settings, std::int32_t pickCount,
                     std::span<std::int32_t> population, RandomSource& random, Transpose transpose) {
  const std::int32_t length = settings.ChromosomeLength();
  Buffer<std::int32_t> staging = Allocate<std::int32_t>(stagingName, population.size());
  const PickList picks = PickDistinctChromosomes(random, settings.populationSize, pickCount);
  for (std::int32_t c : picks.entries()) {
    const std::span<std::int32_t> chromosome = ChromosomeOf(population, c, length);
    const std::span<std::int32_t> out = ChromosomeOf(staging.span(), c, length);
    CopyStretch(out, chromosome, transpose(std::span<const std::int32_t>(chromosome), out, c));
  }
}

// An element length: an entry of the table, drawn by its position from 1 on.
std::int32_t DrawElementLength(const std::vector<std::int32_t>& lengths, RandomSource& random) {
  return lengths[static_cast<std::size_t>(random.RandomInt(1, static_cast<std::int32_t>(lengths.size())) - 1)];
}

}  // namespace

void RisTransposition(const Settings& settings, const SymbolSet& symbols, std::int32_t picks,
                      std::span<std::int32_t> population, RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  TransposePicked(BufferName::pCromossomaPosTransp, settings, picks, population, random, [&](auto orig, auto out, std::int32_t) {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    const std::int32_t root = shape.GeneStart(g);
    const std::int32_t scanStart = random.RandomInt(root + 1, root + shape.headLength - 2);
    const std::int32_t start = FindRisStart(shape, symbols, orig, g, scanStart);
    if (start < 0) return Stretch{root, 0};  // no function: the chromosome stays
    InsertAtRoot(shape, orig, out, g, start, DrawElementLength(settings.risElementLengths, random));
    return Stretch{root, shape.headLength};
  });
}

void IsTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                     RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const auto& lengths = settings.isElementLengths;
  const std::int32_t longest = *std::max_element(lengths.begin(), lengths.end());
  TransposePicked(BufferName::pCromossomaPosInser, settings, picks, population, random, [&](auto orig, auto out, std::int32_t) {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    const std::int32_t root = shape.GeneStart(g);
    // Every element fits from any source, and leaves an old head symbol after it.
    const std::int32_t source = random.RandomInt(0, shape.chromosomeLength - 1 - longest);
    const std::int32_t site = random.RandomInt(root + 1, root + shape.headLength - 1 - longest);
    InsertInHead(shape, orig, out, g, source, site, DrawElementLength(lengths, random));
    return Stretch{site, root + shape.headLength - site};
  });
}

void GeneTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random, GeneConstants* constants) {
  const GeneShape shape = GeneShape::Of(settings);
  TransposePicked(BufferName::pCromPosGenTransp, settings, picks, population, random,
                  [&](auto orig, auto out, std::int32_t c) {
    const std::int32_t g = random.RandomInt(1, settings.geneCount - 1);
    MoveGeneToFront(shape, orig, out, g);
    // The gene's domain and constants move with it.
    if (constants != nullptr && !constants->Empty()) constants->MoveGeneToFront(c, g);
    return Stretch{0, shape.GeneStart(g + 1)};
  });
}

void GeneTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random) {
  GeneTransposition(settings, picks, population, random, nullptr);
}

}  // namespace gep
