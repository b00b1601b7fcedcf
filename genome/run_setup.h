#pragma once
// What a run is given: the settings that say how it searches and the data it fits.
// gep's own: its settings and its ten fitness cases, none held out.

#include "genome/data_set.h"
#include "genome/settings.h"

namespace gep {

struct RunSetup {
  Settings settings;
  DataSet data = GepFitnessCases();
  // Rows the run never sees, with the columns of `data`: a settings file's test cases or
  // the rows its holdout draws from the cases. Empty: none. gep has none.
  DataSet heldOut;

  bool HasHeldOutRows() const { return heldOut.RowCount() > 0; }

  SymbolSet Symbols() const { return SymbolsOf(settings, data); }
  double MaximumFitness() const { return settings.MaximumFitness(data.RowCount()); }

  bool operator==(const RunSetup&) const = default;
};

}  // namespace gep
