#pragma once
// A chromosome's domains and constants as a report lists them after its codes: one block
// a gene, "{" its domain's indices joined by "," then "/" and its constants joined by ","
// then "}", e.g. "{0,2,1/1.5,-0.25,3}". Each constant is the shortest text that reads
// back as the same double, so that a listed chromosome is evaluated again exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "genome/gene_constants.h"

namespace gep {

// The blocks of chromosome `c` of `constants`; empty for a run without constants.
std::string ConstantsText(const GeneConstants& constants, std::int32_t c);

// Reads the blocks of one chromosome of `settings` into chromosome `c` of `constants`
// (made for those settings): nothing when they read, else what is wrong with them.
std::optional<std::string> ReadConstantsText(std::string_view text, const Settings& settings,
                                             GeneConstants& constants, std::int32_t c);

}  // namespace gep
