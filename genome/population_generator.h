#pragma once
// Fills the whole population with random, structurally valid genes in both forms.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace gep {

// Opens (and closes again) the report file `fileName` for appending, writing
// "Unable to open <name> for appending.\n" to `console` when that fails; then fills
// `numericOut` and `symbolicOut` gene block by gene block, in batches of
// `populationSize` blocks, from the process-wide random sequence.
void GeneratePopulation(const std::string& fileName, std::int32_t populationSize, std::int32_t geneCount,
                        std::int32_t headLength, std::int32_t tailLength, std::int32_t functionCount,
                        std::int32_t terminalCount, std::span<const std::int32_t> symbolCodes,
                        std::span<const char> symbolTable, std::span<std::int32_t> numericOut,
                        std::span<char> symbolicOut, std::ostream& console);

}  // namespace gep
