#pragma once
// What a run does only so that it requests what gep has always requested: the run-level
// buffers gep asks for once its first population exists and holds to the end of the run,
// though nothing reads them any more. The best and average fitness and the best program
// of every generation were once recorded in them, and the level grids of every gene laid
// out in pParseTree; the run now keeps its elite in codes and reads genes from their
// codes. A failed request shows their names, as it always did.

#include "genome/allocation.h"
#include "genome/settings.h"

namespace gep {

class FixedProgramBuffers {
 public:
  // Requests pArrayMelhorFitness, pArrayAverageFitness, pArrayMelhorPrograma and
  // pParseTree, in this order, sized as gep sizes them (at most LargestUnreadRequest
  // elements each).
  explicit FixedProgramBuffers(const Settings& settings);

  // The level grid goes first, with the population; the records go last, after the
  // population's text.
  void ReleaseLevelGrid();
  void ReleaseRecords();

 private:
  Buffer<double> bestFitness_;     // pArrayMelhorFitness: one a generation
  Buffer<double> averageFitness_;  // pArrayAverageFitness: one a generation
  Buffer<char> bestProgram_;       // pArrayMelhorPrograma: a chromosome's symbols a generation
  Buffer<char> levelGrid_;         // pParseTree
};

}  // namespace gep
