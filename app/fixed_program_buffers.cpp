#include "app/fixed_program_buffers.h"

#include "evaluation/evaluate_population.h"

namespace gep {

FixedProgramBuffers::FixedProgramBuffers(const Settings& settings)
    : bestFitness_(Allocate<double>(BufferName::pArrayMelhorFitness, settings.generationLimit)),
      averageFitness_(Allocate<double>(BufferName::pArrayAverageFitness, settings.generationLimit)),
      bestProgram_(Allocate<char>(BufferName::pArrayMelhorPrograma,
                                  std::size_t{1} * settings.generationLimit * settings.ChromosomeLength())),
      levelGrid_(Allocate<char>(BufferName::pParseTree, LevelGridCells(settings))) {}

void FixedProgramBuffers::ReleaseLevelGrid() { levelGrid_.reset(); }

void FixedProgramBuffers::ReleaseRecords() {
  bestFitness_.reset();
  bestProgram_.reset();
  averageFitness_.reset();
}

}  // namespace gep
