#pragma once
// Checks that a settings or study file is refused with exactly the expected problems,
// each at its line, and with one message a line naming the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lab/inputs/settings_file.h"

namespace gep::testing {

// "{dir}" in an expected problem's text stands for the folder of the file.
inline std::string WithFolder(std::string text, const std::string& folder) {
  for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    text.replace(at, 5, folder);
    at += folder.size();
  }
  return text;
}

// Built by appending: GCC 12 warns (-Wrestrict) on ":" + text where it inlines this.
inline std::string Message(const std::string& file, const lab::SettingsFileProblem& problem) {
  std::string message = file;
  if (problem.line > 0) message.append(":").append(std::to_string(problem.line));
  return message.append(": ").append(problem.text);
}

// `read(file)` must throw a SettingsFileError (or a kind of it) holding `problems`.
template <typename Read>
void ExpectFileProblems(Read read, const std::filesystem::path& file, const std::string& folder,
                        const std::vector<lab::SettingsFileProblem>& problems, const std::string& what) {
  std::vector<lab::SettingsFileProblem> expected;
  std::string expectedMessages;
  for (const auto& problem : problems) {
    expected.push_back({problem.line, WithFolder(problem.text, folder)});
    if (!expectedMessages.empty()) expectedMessages += '\n';
    expectedMessages += Message(file.string(), expected.back());
  }
  try {
    read(file);
    FAIL() << what << ": no error";
  } catch (const lab::SettingsFileError& error) {
    EXPECT_EQ(error.Problems(), expected) << what;
    EXPECT_EQ(std::string(error.what()), expectedMessages) << what;
  }
}

}  // namespace gep::testing
