#pragma once
// The problems of a settings or study file, each with its line, and the error that
// carries every one of them.

#include <cstdint>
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

// "setting = value: allowed", a value of more than 200 characters quoted by its start, so
// that a message stays short whatever a file gave.
std::string ShortMessage(const SettingsProblem& problem);

// "file:line: text", or "file: text" for a problem of line 0.
std::string ProblemMessage(const std::string& file, const SettingsFileProblem& problem);

// The problems in line order, those of line 0 last; problems of one line keep their order.
std::vector<SettingsFileProblem> InLineOrder(std::vector<SettingsFileProblem> problems);

}  // namespace gep::lab
