/*
 * Builds the canonical settings text by walking the setting table in its order, skipping entries
 * that IsWritten rejects and the held-out rows of a setup without any. Each kept entry is rendered
 * according to its kind. Numbers go through ExactNumber, texts and letters through Quoted, and
 * length lists and fitness cases as bracketed lists. Most values come from the setup's settings
 * through FieldOf, while the two data kinds read the setup's data sets.
 */
#include "lab/inputs/settings_text.h"
#include "genome/setting_table.h"
#include "lab/text/number_text.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace gep::lab {

namespace {

// A quote or backslash gets a backslash before it, so the closing quote stays unambiguous. A
// control byte below 0x20 or DEL becomes \x and two lowercase hex digits, so a tab is written \x09
// and a newline never breaks the one-line entry.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted.append(1, '\\').append(1, c);
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// For example {3, 5} gives "[3, 5]", and an empty list gives "[]".
std::string Lengths(const std::vector<std::int32_t>& lengths) {
  std::string text;
  for (const std::int32_t length : lengths) text.append(text.empty() ? "" : ", ").append(std::to_string(length));
  return "[" + text + "]";
}

// Each row as [each variable's value, the target]: every column counts, so data that
// differ in any column have different texts.
std::string Cases(const DataSet& data) {
  std::string text;
  for (std::size_t row = 0; row < data.RowCount(); ++row) {
    text.append(text.empty() ? "[" : ", [");
    // Reads column[row] for every variable, so each variable column and the targets must hold at
    // least RowCount() values.
    for (const std::vector<double>& column : data.variables) text.append(ExactNumber(column[row])).append(", ");
    text.append(ExactNumber(data.targets[row])) += "]";
  }
  return "[" + text + "]";
}

// The value of `entry` as a settings file writes it.
std::string ValueText(const SettingEntry& entry, const RunSetup& setup) {
  const Settings& s = setup.settings;
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      return std::to_string(FieldOf<std::int32_t>(s, entry));
    case SettingKind::Number:
    case SettingKind::Rate:
      return ExactNumber(FieldOf<double>(s, entry));
    case SettingKind::FunctionSymbols:
      return Quoted(FieldOf<std::string>(s, entry));
    case SettingKind::Letter:
      return Quoted(std::string(1, FieldOf<char>(s, entry)));
    case SettingKind::Lengths:
      return Lengths(FieldOf<std::vector<std::int32_t>>(s, entry));
    case SettingKind::Data:
      return Cases(setup.data);
    case SettingKind::HeldOutData:
      return Cases(setup.heldOut);
    case SettingKind::Generator:
      return Quoted(std::string(GeneratorName(FieldOf<GeneratorKind>(s, entry))));
    case SettingKind::NumberRange: {
      const std::array<double, 2>& range = FieldOf<std::array<double, 2>>(s, entry);
      // Built by appending: GCC 12 warns (-Wrestrict) on "[" + text.
      std::string text(1, '[');
      return text.append(ExactNumber(range[0])).append(", ").append(ExactNumber(range[1])).append(1, ']');
    }
    case SettingKind::Flag:
      return FieldOf<bool>(s, entry) ? "true" : "false";
    case SettingKind::Choice:
      return Quoted(FieldOf<std::string>(s, entry));
  }
  // Reached only when entry.kind holds a value outside the cases above.
  return {};
}

}  // namespace

std::string SettingsText(const RunSetup& setup) {
  std::string text;
  for (const SettingEntry& entry : SettingTable()) {
    if (!IsWritten(entry, setup.settings)) continue;
    // Held-out rows only when there are any, so the text of a study without them stays.
    if (entry.kind == SettingKind::HeldOutData && !setup.HasHeldOutRows()) continue;
    text.append(entry.key).append(" = ").append(ValueText(entry, setup)) += '\n';
  }
  return text;
}

}  // namespace gep::lab
