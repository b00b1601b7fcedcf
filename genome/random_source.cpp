/*
 * Throws the std::domain_error for a RandomInt range that no value can satisfy.
 */
#include "genome/random_source.h"

#include <stdexcept>
#include <string>

namespace gep {

void RandomSource::ThrowEmptyRange(std::int32_t lo, std::int32_t hi) {
  // Names lo and hi as passed, before a negative lo counts as 0.
  throw std::domain_error("RandomInt: no value can be drawn in the range " + std::to_string(lo) + " ... " +
                          std::to_string(hi));
}

}  // namespace gep
