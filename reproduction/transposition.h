#pragma once
// RIS, IS and gene transposition: stretches of sequence moved within a chromosome.

#include <cstdint>
#include <span>

#include "genome/random_source.h"
#include "genome/run_constants.h"

namespace gep {

// Root insertion: the element of `length` symbols starting at the function at `start`
// (within the head of gene g) becomes the start of the head; the old head moves right
// and its last symbols fall off. Everything outside gene g's head is copied.
template <class Code>
void InsertAtRoot(std::span<const std::int32_t> orig, std::span<Code> out, std::int32_t g, std::int32_t start,
                  std::int32_t length) {
  const std::int32_t root = GeneStart(g);
  for (std::int32_t i = 0; i < ChromosomeLength; ++i) out[i] = static_cast<Code>(orig[i]);
  for (std::int32_t j = 0; j < length; ++j) out[root + j] = static_cast<Code>(orig[start + j]);
  for (std::int32_t j = 0; j <= HeadLength - 1 - length; ++j) out[root + length + j] = static_cast<Code>(orig[root + j]);
}

// Insertion sequence: the element of `length` symbols at `source` (anywhere in the
// chromosome) is inserted at `site` in the head of gene g; the head symbols from the
// site on move right and those passing the end of the head fall off.
template <class Code>
void InsertInHead(std::span<const std::int32_t> orig, std::span<Code> out, std::int32_t g, std::int32_t source,
                  std::int32_t site, std::int32_t length) {
  const std::int32_t headEnd = GeneStart(g) + HeadLength - 1;
  for (std::int32_t i = 0; i < ChromosomeLength; ++i) out[i] = static_cast<Code>(orig[i]);
  for (std::int32_t j = 0; j < length; ++j) out[site + j] = static_cast<Code>(orig[source + j]);
  for (std::int32_t j = 0; j <= headEnd - site - length; ++j) out[site + length + j] = static_cast<Code>(orig[site + j]);
}

// Gene g becomes the first gene; genes 0 ... g - 1 move one gene to the right.
template <class Code>
void MoveGeneToFront(std::span<const std::int32_t> orig, std::span<Code> out, std::int32_t g) {
  for (std::int32_t j = 0; j < GeneLength; ++j) out[j] = static_cast<Code>(orig[GeneStart(g) + j]);
  for (std::int32_t i = 0; i < GeneStart(g); ++i) out[GeneLength + i] = static_cast<Code>(orig[i]);
  for (std::int32_t i = GeneStart(g + 1); i < ChromosomeLength; ++i) out[i] = static_cast<Code>(orig[i]);
}

// The first function code at positions start ... 13g + 4 of the chromosome, or -1.
std::int32_t FindRisStart(std::span<const std::int32_t> chromosome, std::int32_t g, std::int32_t start);

void RisTransposition(std::span<std::int32_t> numeric, RandomSource& random);
void IsTransposition(std::span<std::int32_t> numeric, RandomSource& random);
void GeneTransposition(std::span<std::int32_t> numeric, RandomSource& random);

}  // namespace gep
