#pragma once
// What a run is given: the settings that say how it searches and the data it fits.
// gep's own: its settings and its ten fitness cases.

#include "genome/data_set.h"
#include "genome/settings.h"

namespace gep {

struct RunSetup {
  Settings settings;
  DataSet data = GepFitnessCases();

  SymbolSet Symbols() const { return SymbolsOf(settings, data); }
  double MaximumFitness() const { return settings.MaximumFitness(data.RowCount()); }

  bool operator==(const RunSetup&) const = default;
};

}  // namespace gep
