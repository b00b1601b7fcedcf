#pragma once
// The default shape of a run as compile-time sizes for test arrays and expected values,
// and a few other valid settings for the tests of rules that must hold for any shape.
// A settings test checks both against the library.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "genome/settings.h"

namespace gep::testing {

inline constexpr std::int32_t DefaultPopulationSize = 50;
inline constexpr std::int32_t DefaultGeneCount = 7;
inline constexpr std::int32_t DefaultHeadLength = 6;
inline constexpr std::int32_t DefaultTailLength = 7;
inline constexpr std::int32_t DefaultGeneLength = 13;
inline constexpr std::int32_t DefaultChromosomeLength = 91;
inline constexpr std::int32_t DefaultPopulationCodes = 4550;
inline constexpr std::int32_t DefaultFunctionCount = 4;  // "*+-/"
inline constexpr std::int32_t DefaultTerminalCode = 5;   // 'a'

// The symbols of a run of `settings` on data of one variable, gep's own.
inline SymbolSet OneVariableSymbols(const Settings& settings) { return SymbolsOf(settings, GepFitnessCases()); }

constexpr std::int32_t DefaultGeneStart(std::int32_t g) { return g * DefaultGeneLength; }

struct NamedSettings {
  std::string name;
  Settings settings;
};

inline void PrintTo(const NamedSettings& shape, std::ostream* out) { *out << shape.name; }

// The defaults, then shapes that move every length the operators work with: a short
// head, few genes, a small population, a tail of one position (functions of one
// argument only), functions of both arities, and a population of more positions than
// a raw value reaches.
inline std::vector<NamedSettings> SettingsShapes() {
  std::vector<NamedSettings> shapes;
  shapes.push_back({"Defaults", Settings{}});

  Settings head4Genes3;
  head4Genes3.headLength = 4;
  head4Genes3.geneCount = 3;
  head4Genes3.isElementLengths = {1, 2};
  shapes.push_back({"Head4Genes3", head4Genes3});

  Settings mixedArities;
  mixedArities.functions = "Q*-E";
  mixedArities.terminal = 'x';
  mixedArities.headLength = 5;
  mixedArities.geneCount = 4;
  mixedArities.populationSize = 30;
  shapes.push_back({"MixedArities", mixedArities});

  Settings oneArgument;
  oneArgument.functions = "QLE";
  oneArgument.headLength = 5;
  oneArgument.geneCount = 2;
  oneArgument.populationSize = 40;
  oneArgument.risElementLengths = {1, 2};
  shapes.push_back({"OneArgumentFunctions", oneArgument});

  Settings smallest;
  smallest.headLength = 3;
  smallest.geneCount = 2;
  smallest.populationSize = 20;
  smallest.isElementLengths = {1};
  shapes.push_back({"Head3Genes2Population20", smallest});

  // 400 x 91 = 36400 codes: the positions of the population lie beyond the raw values
  // of a single draw, which mutation draws wide.
  Settings widePositions;
  widePositions.populationSize = 400;
  shapes.push_back({"Population400", widePositions});
  return shapes;
}

}  // namespace gep::testing
