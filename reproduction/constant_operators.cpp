/*
 * Rewrites a gene's domain of constant indices and its array of constants in place. The helpers
 * check their bounds only with assert. The Draw forms pick places that meet those bounds: a
 * transposition's source keeps its stretch inside the domain, and an inversion's end is never
 * before its start. Index mutation draws until the index changes, and constant mutation takes a
 * fresh value from DrawConstant.
 */
#include "reproduction/constant_operators.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace gep {

namespace {

std::int32_t LengthOf(std::span<const std::int32_t> domain) { return static_cast<std::int32_t>(domain.size()); }

}  // namespace

void MutateDomainIndex(std::span<std::int32_t> domain, std::int32_t at, std::int32_t constantCount,
                       RandomSource& random) {
  assert(at >= 0 && at < LengthOf(domain));
  // With no constants there is nothing to name, and with one the draw loop below would never end.
  if (constantCount < 2) return;
  std::int32_t& index = domain[static_cast<std::size_t>(at)];
  std::int32_t drawn;
  // Draws are uniform and rejected while they equal the old index: with 3 constants and index 1, a
  // 1 is drawn again, and a 0 or a 2 is kept.
  do {
    drawn = random.RandomInt(0, constantCount - 1);
  } while (drawn == index);
  index = drawn;
}

void TransposeDomainStretch(std::span<std::int32_t> domain, std::int32_t source, std::int32_t target,
                            std::int32_t length) {
  const std::int32_t size = LengthOf(domain);
  assert(length >= 1 && source >= 0 && source + length <= size && target >= 0 && target < size);
  // The stretch is copied first: it may overlap the places it moves into.
  const std::vector<std::int32_t> stretch(domain.begin() + source, domain.begin() + source + length);
  // kept counts the stretch indices that fit from the target to the end. With size 7, target 1 and
  // length 2, places 3 to 6 take the old 1 to 4, the old 5 and 6 fall off, and places 1 and 2 take
  // the stretch. With target 5 and length 4, only 2 fit and nothing moves.
  const std::int32_t kept = std::min(length, size - target);
  // The indices from the target on move right by the stretch's length, within the domain.
  std::move_backward(domain.begin() + target, domain.end() - kept, domain.end());
  std::copy(stretch.begin(), stretch.begin() + kept, domain.begin() + target);
}

void InvertDomainStretch(std::span<std::int32_t> domain, std::int32_t start, std::int32_t length) {
  assert(length >= 1 && start >= 0 && start + length <= LengthOf(domain));
  std::reverse(domain.begin() + start, domain.begin() + start + length);
}

void MutateConstant(std::span<double> constants, std::int32_t at, const ConstantRange& range, RandomSource& random) {
  assert(at >= 0 && static_cast<std::size_t>(at) < constants.size());
  constants[static_cast<std::size_t>(at)] = DrawConstant(random, range);
}

void DrawDomainMutation(std::span<std::int32_t> domain, std::int32_t constantCount, RandomSource& random) {
  const std::int32_t at = random.RandomInt(0, LengthOf(domain) - 1);
  MutateDomainIndex(domain, at, constantCount, random);
}

void DrawDomainTransposition(std::span<std::int32_t> domain, RandomSource& random) {
  const std::int32_t size = LengthOf(domain);
  const std::int32_t length = random.RandomInt(1, size);
  // The source is drawn so that source + length never passes the domain's size, while the target
  // may be any place.
  const std::int32_t source = random.RandomInt(0, size - length);
  const std::int32_t target = random.RandomInt(0, size - 1);
  TransposeDomainStretch(domain, source, target, length);
}

void DrawDomainInversion(std::span<std::int32_t> domain, RandomSource& random) {
  const std::int32_t size = LengthOf(domain);
  const std::int32_t start = random.RandomInt(0, size - 1);
  // Drawing the end from the start onward gives every stretch a length of at least 1.
  const std::int32_t end = random.RandomInt(start, size - 1);
  InvertDomainStretch(domain, start, end - start + 1);
}

void DrawConstantMutation(std::span<double> constants, const ConstantRange& range, RandomSource& random) {
  const std::int32_t at = random.RandomInt(0, static_cast<std::int32_t>(constants.size()) - 1);
  MutateConstant(constants, at, range, random);
}

}  // namespace gep
