#pragma once
// A settings file in TOML: every key optional, named as the settings are named
// (population, generations, genes, head, functions, terminal, selection_range,
// precision, cases, mutation_rate, one_point_recombination_rate,
// two_point_recombination_rate, gene_recombination_rate, gene_transposition_rate,
// is_transposition_rate, is_element_lengths, ris_transposition_rate,
// ris_element_lengths); a key left out keeps gep's value. `cases` names a CSV file of
// fitness cases, relative to the settings file's folder.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "genome/settings.h"

namespace gep::lab {

// One problem of a settings file: its line (0 for a problem of the file as a whole,
// or of a setting the file leaves at its default) and what is wrong, usually
// "key = value: what is allowed".
struct SettingsFileProblem {
  std::int64_t line = 0;
  std::string text;

  bool operator==(const SettingsFileProblem&) const = default;
};

// A settings file that cannot be used, with every problem found in it, in line order.
// what() is one message a line: "file:line: text" ("file: text" for line 0).
class SettingsFileError : public std::runtime_error {
 public:
  SettingsFileError(const std::string& file, std::vector<SettingsFileProblem> problems);

  const std::vector<SettingsFileProblem>& Problems() const { return problems_; }

 private:
  std::vector<SettingsFileProblem> problems_;
};

// "file:line: text", or "file: text" for a problem of line 0.
std::string ProblemMessage(const std::string& file, const SettingsFileProblem& problem);

// The problems in line order, those of line 0 last; problems of one line keep their order.
std::vector<SettingsFileProblem> InLineOrder(std::vector<SettingsFileProblem> problems);

// The settings of the file, valid for a run. Throws SettingsFileError for a file that
// cannot be read, a TOML syntax error (only that one is reported), an unknown key, a
// value of the wrong type, a CSV file of cases that cannot be used, or settings that
// ValidateSettings rejects.
Settings ReadSettingsFile(const std::filesystem::path& path);

}  // namespace gep::lab
