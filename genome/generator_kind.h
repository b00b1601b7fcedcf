#pragma once
// Which generator gives a run's random values: gep's own, or a long-period one for
// settings other than gep's (see RandomSource).

#include <optional>
#include <string_view>

namespace gep {

enum class GeneratorKind {
  Gep,         // gep's 32-bit linear congruential generator, period 2^32
  LongPeriod,  // PCG32, period 2^64
};

// The generator's name in settings files and reports: "gep" or "pcg32".
constexpr std::string_view GeneratorName(GeneratorKind kind) {
  return kind == GeneratorKind::LongPeriod ? "pcg32" : "gep";
}

// The generator of a name; none for a name that is no generator's.
constexpr std::optional<GeneratorKind> GeneratorOfName(std::string_view name) {
  if (name == "gep") return GeneratorKind::Gep;
  if (name == "pcg32") return GeneratorKind::LongPeriod;
  return std::nullopt;
}

}  // namespace gep
