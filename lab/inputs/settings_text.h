#pragma once
// The whole settings of a run as one canonical text: equal texts for equal settings,
// different texts for different ones.

#include <string>

#include "genome/run_setup.h"

namespace gep::lab {

// Every setting of the setting table, one "key = value" line each, named as a settings
// file names them, in the order of the table: numbers in their exact shortest form, text quoted with
// `"` and `\` escaped, the fitness cases as [[a, y], ...].
std::string SettingsText(const RunSetup& setup);

}  // namespace gep::lab
