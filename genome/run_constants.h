#pragma once
// The compiled-in settings of a run. Nothing here is configurable at run time.

#include <array>
#include <cmath>
#include <cstdint>

namespace gep {

inline constexpr std::int32_t PopulationSize = 50;
inline constexpr std::int32_t GenerationLimit = 100;
inline constexpr std::int32_t HeadLength = 6;
inline constexpr std::int32_t TailLength = 7;
inline constexpr std::int32_t GeneLength = HeadLength + TailLength;  // 13
inline constexpr std::int32_t GeneCount = 7;
inline constexpr std::int32_t ChromosomeLength = GeneCount * GeneLength;  // 91
inline constexpr std::int32_t FunctionCount = 4;
inline constexpr std::int32_t TerminalCount = 1;
inline constexpr std::int32_t FitnessCaseCount = 10;
inline constexpr std::int32_t RunCount = 1;

inline constexpr double MutationRate = 2.0 / 91.0;
inline constexpr double OnePointRecombinationRate = 0.3;
inline constexpr double TwoPointRecombinationRate = 0.3;
inline constexpr double GeneRecombinationRate = 0.1;
inline constexpr double GeneTranspositionRate = 0.1;
inline constexpr double IsTranspositionRate = 0.1;
inline constexpr std::array<std::int32_t, 3> IsElementLengths = {1, 2, 3};
inline constexpr double RisTranspositionRate = 0.1;
inline constexpr std::array<std::int32_t, 3> RisElementLengths = {1, 2, 3};
inline constexpr double SelectionRange = 20.0;
inline constexpr double Precision = 0.0;
inline constexpr double MaximumFitness = SelectionRange * FitnessCaseCount;  // 200

// Sizes of the population buffers (chromosome-major, chromosome c at 91c ... 91c + 90).
inline constexpr std::int32_t PopulationCodes = PopulationSize * ChromosomeLength;  // 4550

// Counts of the genetic operators per generation (fixed; the rates above are only printed).
inline constexpr std::int32_t TranspositionPicks = 5;
inline constexpr std::int32_t MutationPoints = 100;
inline constexpr std::int32_t PointRecombinationPicks = 14;
inline constexpr std::int32_t GeneRecombinationPicks = 4;

// The ten fitness cases, stored rather than computed: f(a) = 5a^4 + 4a^3 + 3a^2 + 2a + 1.
inline constexpr std::array<double, FitnessCaseCount> FitnessCaseInputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr std::array<double, FitnessCaseCount> FitnessCaseTargets = {
    15, 129, 547, 1593, 3711, 7465, 13539, 22737, 35983, 54321};

// The overflow sentinel: 10000 to the power 10000 overflows to positive infinity.
inline const double HugeValue = std::pow(10000.0, 10000.0);

// First position of gene g within a chromosome.
constexpr std::int32_t GeneStart(std::int32_t g) { return g * GeneLength; }

}  // namespace gep
