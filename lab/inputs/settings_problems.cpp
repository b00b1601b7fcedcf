#include "lab/inputs/settings_problems.h"

#include "lab/text/line_excerpt.h"

#include <algorithm>
#include <limits>

namespace gep::lab {

std::string ShortMessage(const SettingsProblem& problem) {
  // A list of lengths is named by its first ones and its count already, in at most some
  // 150 characters; only a value longer than any such is cut here.
  constexpr std::size_t LongestWhole = 200;
  const std::string value = problem.value.size() <= LongestWhole ? problem.value : Shortened(problem.value);
  return problem.setting + " = " + value + ": " + problem.allowed;
}
namespace {

std::string JoinedMessages(const std::string& file, const std::vector<SettingsFileProblem>& problems) {
  std::string messages;
  for (const SettingsFileProblem& problem : problems) {
    if (!messages.empty()) messages += '\n';
    messages += ProblemMessage(file, problem);
  }
  return messages;
}

}  // namespace

std::string ProblemMessage(const std::string& file, const SettingsFileProblem& problem) {
  std::string message = file;
  if (problem.line > 0) message.append(":").append(std::to_string(problem.line));
  return message.append(": ").append(problem.text);
}

std::vector<SettingsFileProblem> InLineOrder(std::vector<SettingsFileProblem> problems) {
  const auto order = [](std::int64_t line) { return line > 0 ? line : std::numeric_limits<std::int64_t>::max(); };
  std::stable_sort(problems.begin(), problems.end(), [&](const SettingsFileProblem& a, const SettingsFileProblem& b) {
    return order(a.line) < order(b.line);
  });
  return problems;
}

SettingsFileError::SettingsFileError(const std::string& file, std::vector<SettingsFileProblem> problems)
    : std::runtime_error(JoinedMessages(file, problems)), problems_(std::move(problems)) {}

}  // namespace gep::lab
