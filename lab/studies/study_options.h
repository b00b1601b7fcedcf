#pragma once
// What a study is started with, and the statuses it ends with.

#include <optional>
#include <string>

namespace gep::lab {

struct StudyOptions {
  std::string studyFile;
  std::optional<std::string> database;  // default: the study file's name with .sqlite
  unsigned jobs = 1;                    // worker threads in each process
  std::optional<std::string> csvFile;   // the summary as CSV
  std::optional<std::string> plotFile;  // the success rates as an SVG chart
  std::optional<std::string> peerRunsFile;  // another method's runs to judge and sum up, in place of running
  bool terminal = false;                // progress as a bar rather than lines
};

// A run failed, or the study could not go on after it started.
inline constexpr int StudyRunFailureStatus = 1;
// The study file, the database or an output file cannot be used.
inline constexpr int StudyUnusableStatus = 2;

// The database a study keeps its results in when no --db is given: the study file's
// name with .sqlite in place of its extension.
std::string DefaultStudyDatabase(const std::string& studyFile);

}  // namespace gep::lab
