#include "reproduction/transposition.h"

#include <algorithm>

#include "genome/allocation.h"
#include "reproduction/picker.h"
#include "reproduction/staging.h"

namespace gep {

void InsertAtRoot(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t start, std::int32_t length) {
  const std::int32_t root = shape.GeneStart(g);
  std::copy(orig.begin(), orig.end(), out.begin());
  for (std::int32_t j = 0; j < length; ++j) out[root + j] = orig[start + j];
  for (std::int32_t j = 0; j <= shape.headLength - 1 - length; ++j) out[root + length + j] = orig[root + j];
}

void InsertInHead(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t source, std::int32_t site, std::int32_t length) {
  const std::int32_t headEnd = shape.GeneStart(g) + shape.headLength - 1;
  std::copy(orig.begin(), orig.end(), out.begin());
  for (std::int32_t j = 0; j < length; ++j) out[site + j] = orig[source + j];
  for (std::int32_t j = 0; j <= headEnd - site - length; ++j) out[site + length + j] = orig[site + j];
}

void MoveGeneToFront(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                     std::int32_t g) {
  const std::int32_t moved = shape.GeneStart(g);
  std::copy_n(orig.begin() + moved, shape.geneLength, out.begin());
  std::copy_n(orig.begin(), moved, out.begin() + shape.geneLength);
  std::copy(orig.begin() + moved + shape.geneLength, orig.end(), out.begin() + moved + shape.geneLength);
}

std::int32_t FindRisStart(const GeneShape& shape, const SymbolSet& symbols, std::span<const std::int32_t> chromosome,
                          std::int32_t g, std::int32_t start) {
  for (std::int32_t i = start; i <= shape.GeneStart(g) + shape.headLength - 2; ++i) {
    if (!symbols.IsTerminalCode(chromosome[i])) return i;
  }
  return -1;
}

namespace {

// Draws the pick list of a transposition and lets `transpose(orig, out)` write each
// picked chromosome into the operator's staging buffer, in pick order.
template <class Transpose>
void TransposePicked(BufferName stagingName, const Settings& settings, std::int32_t pickCount,
                     std::span<std::int32_t> population, RandomSource& random, Transpose transpose) {
  const std::int32_t length = settings.ChromosomeLength();
  RewritePicked(stagingName, settings.populationSize, length, pickCount, population, random,
                [&](const PickList& picks, std::span<std::int32_t> staging) {
                  for (std::int32_t c : picks.entries()) {
                    transpose(ChromosomeOf<const std::int32_t>(population, c, length),
                              ChromosomeOf(staging, c, length));
                  }
                });
}

// An element length: an entry of the table, drawn by its position from 1 on.
std::int32_t DrawElementLength(const std::vector<std::int32_t>& lengths, RandomSource& random) {
  return lengths[static_cast<std::size_t>(random.RandomInt(1, static_cast<std::int32_t>(lengths.size())) - 1)];
}

}  // namespace

void RisTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                      RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const SymbolSet symbols = settings.Symbols();
  TransposePicked(BufferName::pCromossomaPosTransp, settings, picks, population, random, [&](auto orig, auto out) {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    const std::int32_t root = shape.GeneStart(g);
    const std::int32_t scanStart = random.RandomInt(root + 1, root + shape.headLength - 2);
    const std::int32_t start = FindRisStart(shape, symbols, orig, g, scanStart);
    if (start < 0) {
      std::copy(orig.begin(), orig.end(), out.begin());
      return;
    }
    InsertAtRoot(shape, orig, out, g, start, DrawElementLength(settings.risElementLengths, random));
  });
}

void IsTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                     RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  const auto& lengths = settings.isElementLengths;
  const std::int32_t longest = *std::max_element(lengths.begin(), lengths.end());
  TransposePicked(BufferName::pCromossomaPosInser, settings, picks, population, random, [&](auto orig, auto out) {
    const std::int32_t g = random.RandomInt(0, settings.geneCount - 1);
    const std::int32_t root = shape.GeneStart(g);
    // Every element fits from any source, and leaves an old head symbol after it.
    const std::int32_t source = random.RandomInt(0, shape.chromosomeLength - 1 - longest);
    const std::int32_t site = random.RandomInt(root + 1, root + shape.headLength - 1 - longest);
    InsertInHead(shape, orig, out, g, source, site, DrawElementLength(lengths, random));
  });
}

void GeneTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random) {
  const GeneShape shape = GeneShape::Of(settings);
  TransposePicked(BufferName::pCromPosGenTransp, settings, picks, population, random, [&](auto orig, auto out) {
    MoveGeneToFront(shape, orig, out, random.RandomInt(1, settings.geneCount - 1));
  });
}

}  // namespace gep
