#pragma once
// Everything a study needs before its first run: the study file read and checked, the
// output files checked and the database open.

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/studies/study.h"
#include "lab/studies/study_database.h"
#include "lab/studies/study_options.h"

namespace gep::lab {

struct PreparedStudy {
  Study study;
  std::string databasePath;
  std::unique_ptr<StudyDatabase> database;
  // Every file the study reads (its study, settings and cases files, the database), which
  // no output may be written over.
  std::vector<std::string> readFiles;
};

// A study that cannot start; the message says why. The problems of a study file come
// a line each, already naming the file.
class StudyRefused : public std::runtime_error {
 public:
  explicit StudyRefused(const std::string& message, bool fileProblems = false)
      : std::runtime_error(message), fileProblems_(fileProblems) {}

  void WriteTo(std::ostream& errors, const std::string& prefix) const {
    errors << (fileProblems_ ? "" : prefix) << what() << '\n';
  }

 private:
  bool fileProblems_;
};

// The study file, read and checked; throws StudyRefused.
Study ReadStudy(const StudyOptions& options);

// Reads the study, checks the output files and opens the database; throws StudyRefused.
PreparedStudy PrepareStudy(const StudyOptions& options);

// "gep-lab: C configurations x S seeds = R runs; K stored in DB, M to run"
void WriteStartNote(const PreparedStudy& prepared, std::uint64_t toRun, std::ostream& errors);

}  // namespace gep::lab
