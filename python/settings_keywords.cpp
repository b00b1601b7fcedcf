/*
 * Turns a Python keyword dict into a TOML table with the value types a settings file holds. It
 * then reads that table with the settings file's readers and turns their errors into ValueError
 * that carry the same messages. Nested lists become nested arrays through PutToml and ArrayOf
 * calling each other. The defaults come from a default-built Settings, one per row of the setting
 * table.
 */
#include "python/settings_keywords.h"

#include <pybind11/stl.h>

#include "genome/setting_table.h"
#include "lab/inputs/settings_file.h"
#include "lab/inputs/settings_keys.h"

namespace py = pybind11;

namespace gep::python {
namespace {

// The message names the key and shows the value's Python repr.
[[noreturn]] void RefuseValue(const std::string& key, const py::handle& value) {
  throw py::value_error(std::string(KeywordsName) + ": " + key + " = " + py::repr(value).cast<std::string>() +
                        ": a number, a string, true or false, or a list of them, as a settings file holds");
}

// Declared ahead because PutToml and ArrayOf call each other for nested lists.
toml::array ArrayOf(const std::string& key, const py::handle& value);

// Hands `put` the TOML form of `value`, a value of one of TOML's types. Python's bool is
// an int, so it is asked first.
template <typename Put>
void PutToml(const std::string& key, const py::handle& value, Put&& put) {
  if (py::isinstance<py::bool_>(value)) {
    put(value.cast<bool>());
  } else if (py::isinstance<py::int_>(value)) {
    // An int outside 64 bits fails the cast and is refused as too large instead of wrapping.
    std::int64_t whole = 0;
    try {
      whole = value.cast<std::int64_t>();
    } catch (const py::cast_error&) {
      throw py::value_error(std::string(KeywordsName) + ": " + key + " = " + py::repr(value).cast<std::string>() +
                            ": too large; a settings file's whole numbers lie from -2**63 to 2**63 - 1");
    }
    put(whole);
  } else if (py::isinstance<py::float_>(value)) {
    put(value.cast<double>());
  } else if (py::isinstance<py::str>(value)) {
    put(value.cast<std::string>());
  } else if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    // A list inside a list becomes an array inside an array, by recursion.
    put(ArrayOf(key, value));
  } else {
    RefuseValue(key, value);
  }
}

// The elements of a list or tuple, each as PutToml puts it.
toml::array ArrayOf(const std::string& key, const py::handle& value) {
  toml::array array;
  // Elements are checked under the setting's key, so a bad element's message names the setting,
  // not a position.
  for (const py::handle element : value) {
    PutToml(key, element, [&array](auto&& held) { array.push_back(std::forward<decltype(held)>(held)); });
  }
  return array;
}

// Reads the field of the entry with the C++ type its kind implies, so a kind and its field type
// must agree. A Letter becomes a one-character str. Generator and the data kinds give None, as
// does any value outside the listed kinds.
py::object DefaultOf(const SettingEntry& entry, const Settings& settings) {
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      return py::int_(FieldOf<std::int32_t>(settings, entry));
    case SettingKind::Number:
    case SettingKind::Rate:
      return py::float_(FieldOf<double>(settings, entry));
    case SettingKind::FunctionSymbols:
    case SettingKind::Choice:
      return py::str(FieldOf<std::string>(settings, entry));
    case SettingKind::Letter:
      return py::str(std::string(1, FieldOf<char>(settings, entry)));
    case SettingKind::Lengths:
      return py::cast(FieldOf<std::vector<std::int32_t>>(settings, entry));
    case SettingKind::NumberRange:
      return py::cast(FieldOf<std::array<double, 2>>(settings, entry));
    case SettingKind::Flag:
      return py::bool_(FieldOf<bool>(settings, entry));
    case SettingKind::Generator:
    case SettingKind::Data:
    case SettingKind::HeldOutData:
      return py::none();
  }
  return py::none();
}

}  // namespace

toml::table TableOfKeywords(const py::dict& keywords) {
  toml::table table;
  for (const auto& [name, value] : keywords) {
    const auto key = name.cast<std::string>();
    // None is never put into the table, because TOML has no null.
    if (value.is_none()) {
      // Only the generator has a choice of its own when left out; any other setting would
      // silently take gep's value.
      const SettingEntry* entry = FindSetting(key);
      if (entry != nullptr && entry->kind == SettingKind::Generator) continue;
      throw py::value_error(std::string(KeywordsName) + ": " + key +
                            " = None: a value of the setting (None only for generator, which then is chosen as a "
                            "settings file that leaves it out chooses it)");
    }
    PutToml(key, value, [&table, &key](auto&& held) { table.insert(key, std::forward<decltype(held)>(held)); });
  }
  return table;
}

RunSetup SetupOfKeywords(const py::dict& keywords, const DataSet& data) {
  const toml::table table = TableOfKeywords(keywords);
  try {
    // Errors of the reader become ValueError with the same text.
    return lab::ReadSettingsTable(table, data, KeywordsName);
  } catch (const lab::SettingsFileError& error) {
    throw py::value_error(error.what());
  }
}

Settings SettingsOfFittedKeywords(const py::dict& keywords) {
  const toml::table table = TableOfKeywords(keywords);
  RunSetup setup;
  // Problems are collected in the reading rather than thrown, then joined into one message by
  // SettingsFileError.
  const lab::SettingsKeysReading reading = lab::ReadSettingsKeys(table, {}, setup);
  if (!reading.problems.empty()) throw py::value_error(lab::SettingsFileError(KeywordsName, reading.problems).what());
  return setup.settings;
}

py::list SettingDefaults() {
  // A default-built Settings supplies every default.
  const Settings settings;
  py::list defaults;
  for (const SettingEntry& entry : SettingTable()) {
    // The rows come from fit; which of them to hold out is the caller's to choose, as
    // scikit-learn's train_test_split and cross-validation do.
    if (entry.kind == SettingKind::Data || entry.kind == SettingKind::HeldOutData || ChoosesHeldOutRows(entry)) continue;
    defaults.append(py::make_tuple(std::string(entry.key), DefaultOf(entry, settings)));
  }
  return defaults;
}

}  // namespace gep::python
