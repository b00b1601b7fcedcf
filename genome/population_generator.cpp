#include "genome/population_generator.h"

#include <algorithm>
#include <cassert>
#include <fstream>

#include "genome/allocation.h"
#include "genome/random_source.h"

namespace gep {
namespace {

void TouchReportFile(const std::string& fileName, std::ostream& console) {
  std::ofstream report(fileName, std::ios::app);
  if (!report.is_open()) console << "Unable to open " << fileName << " for appending.\n";
}

char SymbolOf(std::int32_t code, std::span<const std::int32_t> symbolCodes, std::span<const char> symbolTable,
              char previous) {
  for (std::size_t j = 0; j < symbolCodes.size(); ++j) {
    if (symbolCodes[j] == code) return symbolTable[j];
  }
  return previous;
}

}  // namespace

void GeneratePopulation(const std::string& fileName, std::int32_t populationSize, std::int32_t geneCount,
                        std::int32_t headLength, std::int32_t tailLength, std::int32_t functionCount,
                        std::int32_t terminalCount, std::span<const std::int32_t> symbolCodes,
                        std::span<const char> symbolTable, std::span<std::int32_t> numericOut,
                        std::span<char> symbolicOut, std::ostream& console) {
  TouchReportFile(fileName, console);

  const std::int32_t geneLength = headLength + tailLength;
  const std::size_t batchSize = static_cast<std::size_t>(populationSize) * geneLength;
  assert(numericOut.size() == batchSize * geneCount && symbolicOut.size() == numericOut.size());
  const std::size_t symbolCount = static_cast<std::size_t>(functionCount + terminalCount);
  symbolCodes = symbolCodes.first(symbolCount);
  symbolTable = symbolTable.first(symbolCount);

  Buffer<std::int32_t> numericBlocks = Allocate<std::int32_t>("pBlocoNumerico", batchSize);
  Buffer<char> symbolicBlocks = Allocate<char>("pBlocoSimbolico", batchSize);
  RandomSource random;

  for (std::int32_t batch = 0; batch < geneCount; ++batch) {
    for (std::int32_t k = 0; k < populationSize; ++k) {
      numericBlocks[k * geneLength] = random.RandomInt(1, functionCount, 0);
    }
    for (std::int32_t k = 0; k < populationSize; ++k) {
      for (std::int32_t p = 1; p < headLength; ++p) {
        numericBlocks[k * geneLength + p] = random.RandomInt(1, functionCount + terminalCount, 0);
      }
    }
    for (std::int32_t k = 0; k < populationSize; ++k) {
      for (std::int32_t p = headLength; p < geneLength; ++p) {
        numericBlocks[k * geneLength + p] =
            terminalCount == 1 ? functionCount + 1
                               : random.RandomInt(functionCount + 1, functionCount + terminalCount, 0);
      }
    }
    for (std::size_t i = 0; i < batchSize; ++i) {
      symbolicBlocks[i] = SymbolOf(numericBlocks[i], symbolCodes, symbolTable, symbolicBlocks[i]);
    }
    std::copy(numericBlocks.begin(), numericBlocks.end(), numericOut.begin() + batch * batchSize);
    std::copy(symbolicBlocks.begin(), symbolicBlocks.end(), symbolicOut.begin() + batch * batchSize);
  }
}

}  // namespace gep
