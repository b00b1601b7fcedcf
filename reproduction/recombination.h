#pragma once
// One-point, two-point and gene recombination: sequence exchanged between two chromosomes.

#include <cstdint>
#include <span>

#include "genome/gene_constants.h"
#include "genome/random_source.h"
#include "genome/settings.h"

namespace gep {

// Exchanges positions first ... last (inclusive) between the two chromosomes of a
// pair; every other position stays.
void ExchangeStretch(std::span<std::int32_t> a, std::span<std::int32_t> b, std::int32_t first, std::int32_t last);

// The highest first point of two-point recombination: the stretch never begins in the
// last tail's worth of positions, and always leaves the last position outside.
std::int32_t LastTwoPointStart(const Settings& settings);

// Each operator pairs `picks` distinct chromosomes: entries 0 and 1, 2 and 3, ...
// A gene's domain and constants of `constants` go with its first code: a pair exchanges
// those of every gene that begins within the exchanged stretch (a whole gene, for gene
// recombination), and a gene cut inside keeps its own.
void OnePointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random);
void OnePointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random, GeneConstants* constants);
void TwoPointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random);
void TwoPointRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                           RandomSource& random, GeneConstants* constants);
void GeneRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random);
void GeneRecombination(const Settings& settings, std::int32_t picks, std::span<std::int32_t> population,
                       RandomSource& random, GeneConstants* constants);

}  // namespace gep
