#pragma once
// RIS, IS and gene transposition: stretches of sequence moved within a chromosome.
// The rewriting helpers write only the part of `out` that the transposition changes;
// every other position of `out` is left as it was.

#include <cstdint>
#include <span>

#include "genome/gene_constants.h"
#include "genome/random_source.h"
#include "genome/settings.h"
#include "genome/symbols.h"
#include "reproduction/gene_shape.h"

namespace gep {

// Root insertion: the element of `length` symbols starting at the function at `start`
// (within the head of gene g) becomes the start of the head; the old head moves right
// and its last symbols fall off. Writes the head of gene g.
void InsertAtRoot(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t start, std::int32_t length);

// Insertion sequence: the element of `length` symbols at `source` (anywhere in the
// chromosome) is inserted at `site` in the head of gene g; the head symbols from the
// site on move right and those passing the end of the head fall off. Writes the head
// of gene g from the site on.
void InsertInHead(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                  std::int32_t g, std::int32_t source, std::int32_t site, std::int32_t length);

// Gene g becomes the first gene; genes 0 ... g - 1 move one gene to the right. Writes
// genes 0 ... g.
void MoveGeneToFront(const GeneShape& shape, std::span<const std::int32_t> orig, std::span<std::int32_t> out,
                     std::int32_t g);

// The first function code from `start` up to the last-but-one head position of gene g,
// or -1 when there is none.
std::int32_t FindRisStart(const GeneShape& shape, const SymbolSet& symbols, std::span<const std::int32_t> chromosome,
                          std::int32_t g, std::int32_t start);

// Each operator treats `picks` distinct chromosomes of the population. RIS looks for a
// function among `symbols`.
void RisTransposition(const Settings& settings, const SymbolSet& symbols, std::int32_t picks,
                      std::span<std::int32_t> population, RandomSource& random);
void IsTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                     RandomSource& random);
// Gene transposition moves a gene's domain and constants of `constants` with it.
void GeneTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random);
void GeneTransposition(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random, GeneConstants* constants);

}  // namespace gep
