#pragma once
// The operators of a gene's constants, over plain data: its domain (one index a tail
// place, each naming one of the gene's constants) and its array of constants. Each
// changes only its target; the codes of the gene are never touched, and every index
// stays one of the gene's constants. The rewriting helpers take the places to change;
// the Draw... forms draw them from the run's RandomSource and then apply the helper.

#include <cstdint>
#include <span>

#include "genome/constant_draws.h"
#include "genome/random_source.h"

namespace gep {

// Domain place `at` names another of `constantCount` constants, drawn until it differs;
// with one constant there is no other, and the place takes no draw.
void MutateDomainIndex(std::span<std::int32_t> domain, std::int32_t at, std::int32_t constantCount,
                       RandomSource& random);

// The stretch of `length` indices at `source` is copied to `target`; the indices from
// the target on move right and those passing the end of the domain fall off, so the
// domain keeps its length (as an insertion sequence does in a head).
void TransposeDomainStretch(std::span<std::int32_t> domain, std::int32_t source, std::int32_t target,
                            std::int32_t length);

// The stretch of `length` indices at `start` is reversed in place.
void InvertDomainStretch(std::span<std::int32_t> domain, std::int32_t start, std::int32_t length);

// Constant `at` becomes a new one drawn from `range`.
void MutateConstant(std::span<double> constants, std::int32_t at, const ConstantRange& range, RandomSource& random);

// The drawn forms, each on one gene: a place of the domain and a new index; a length
// (1 ... domain length), a source that keeps the stretch within the domain and a
// target; a start and an end of the stretch; a constant and its new value.
void DrawDomainMutation(std::span<std::int32_t> domain, std::int32_t constantCount, RandomSource& random);
void DrawDomainTransposition(std::span<std::int32_t> domain, RandomSource& random);
void DrawDomainInversion(std::span<std::int32_t> domain, RandomSource& random);
void DrawConstantMutation(std::span<double> constants, const ConstantRange& range, RandomSource& random);

}  // namespace gep
