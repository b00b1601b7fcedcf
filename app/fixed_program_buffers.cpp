/*
 * Requests the four run-level buffers on construction and frees them in two steps that PerformRun
 * calls at the end of a run: the level grid before the population, the records after the symbol
 * text.
 */
#include "app/fixed_program_buffers.h"

#include "evaluation/evaluate_population.h"

namespace gep {

// Members start in declaration order, which fixes the request order; the std::size_t{1} factor
// makes the product be computed as size_t.
FixedProgramBuffers::FixedProgramBuffers(const Settings& settings)
    : bestFitness_(AllocateUnread<double>(BufferName::pArrayMelhorFitness, settings.generationLimit)),
      averageFitness_(AllocateUnread<double>(BufferName::pArrayAverageFitness, settings.generationLimit)),
      bestProgram_(AllocateUnread<char>(BufferName::pArrayMelhorPrograma,
                                        std::size_t{1} * settings.generationLimit * settings.ChromosomeLength())),
      levelGrid_(AllocateUnread<char>(BufferName::pParseTree, LevelGridCells(settings))) {}

void FixedProgramBuffers::ReleaseLevelGrid() { levelGrid_.reset(); }

void FixedProgramBuffers::ReleaseRecords() {
  bestFitness_.reset();
  bestProgram_.reset();
  averageFitness_.reset();
}

}  // namespace gep
