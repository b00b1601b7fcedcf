#pragma once
// A quick test of a generator state against a listed first population: a generator
// that fills the population draws the roots of the first batch of gene blocks first,
// so a state that draws any other root first cannot have generated the population.

#include <cstdint>
#include <span>
#include <vector>

#include "genome/settings.h"

namespace gep::lab {

class FirstRootsFilter {
 public:
  // `population`: the codes of a whole population, chromosome after chromosome.
  FirstRootsFilter(const Settings& settings, std::span<const std::int32_t> population);

  // True when a generator in `state` draws the listed roots of the first batch, in
  // order. Nearly every other state fails within its first few steps; the few that
  // pass still need the whole population compared.
  bool Passes(std::uint32_t state) const;

 private:
  std::int32_t functionCount_;
  std::vector<std::int32_t> roots_;  // in draw order
};

}  // namespace gep::lab
