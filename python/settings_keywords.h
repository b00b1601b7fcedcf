#pragma once
// A regressor's keywords as the keys of a settings file: its settings come from the keys'
// values read through the settings file's own reader, so they keep a file's messages.

#include <pybind11/pybind11.h>
#include <string>
#include <toml++/toml.h>

#include "genome/data_set.h"
#include "genome/run_setup.h"

namespace gep::python {

// The name a regressor's settings go by in messages, where a file's name stands.
inline constexpr const char* KeywordsName = "GepRegressor";

// The keywords as a TOML table: Python's bool, int, float and str as TOML's, a list or
// tuple as an array. `generator` of None is left out (chosen as for a file that leaves it
// out). Throws pybind11::value_error for None of any other setting, and for a value no
// TOML value holds (an int beyond 64 bits: too large).
toml::table TableOfKeywords(const pybind11::dict& keywords);

// The settings of the keywords for a run on `data`. Throws pybind11::value_error with
// every problem in a settings file's words ("GepRegressor: population = 1: ...").
RunSetup SetupOfKeywords(const pybind11::dict& keywords, const DataSet& data);

// The settings of the keywords a fit ran with, read as a settings file's keys and not
// checked again: fit checked them on its rows, and the values and formulas of the program
// it found need neither targets nor the rules of training (a target that varies, ...).
// Throws pybind11::value_error for a keyword that cannot be read.
Settings SettingsOfFittedKeywords(const pybind11::dict& keywords);

// Every key of the setting table but the data's (cases), each with its default as a
// Python value: (key, default) in the order of the table. `generator` defaults to None:
// left out, it is chosen as for a settings file that leaves it out.
pybind11::list SettingDefaults();

}  // namespace gep::python
