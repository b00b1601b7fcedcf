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
// tuple as an array. A keyword of None is left out (the setting keeps its default, as a
// key a file leaves out). Throws pybind11::value_error for a value no TOML value holds.
toml::table TableOfKeywords(const pybind11::dict& keywords);

// The settings of the keywords for a run on `data`. Throws pybind11::value_error with
// every problem in a settings file's words ("GepRegressor: population = 1: ...").
RunSetup SetupOfKeywords(const pybind11::dict& keywords, const DataSet& data);

// Every key of the setting table but the data's (cases), each with its default as a
// Python value: (key, default) in the order of the table. `generator` defaults to None:
// left out, it is chosen as for a settings file that leaves it out.
pybind11::list SettingDefaults();

}  // namespace gep::python
