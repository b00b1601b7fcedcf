/*
 * Turns the study options into a PreparedStudy: the study file is read, the database path defaults
 * to the study file's name with .sqlite, and the CSV and plot outputs are checked against every
 * file read and against each other before the database is opened. A runtime_error met while
 * reading the file, checking the outputs or opening the database leaves as a StudyRefused, the
 * file's problems flagged so that they print without a prefix.
 */
#include "lab/studies/study_preparation.h"

#include <filesystem>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/inputs/input_files.h"
#include "lab/studies/study_file.h"

namespace gep::lab {
namespace {

std::vector<OutputFile> OutputFilesOf(const StudyOptions& options) {
  std::vector<OutputFile> outputs;
  if (options.csvFile) outputs.push_back({"--csv", *options.csvFile});
  if (options.plotFile) outputs.push_back({"--plot", *options.plotFile});
  return outputs;
}

}  // namespace

std::string DefaultStudyDatabase(const std::string& studyFile) {
  return std::filesystem::path(studyFile).replace_extension(".sqlite").string();
}

Study ReadStudy(const StudyOptions& options) {
  try {
    return ReadStudyFile(options.studyFile);
  } catch (const std::runtime_error& error) {  // the file's problems, every one
    // The true flag makes WriteTo print the message bare, since the file's problems already name
    // the file.
    throw StudyRefused(error.what(), true);
  }
}

PreparedStudy PrepareStudy(const StudyOptions& options) {
  // Made before the study is read, so that its Files() can hold the settings and cases files read
  // meanwhile.
  const InputFileLog inputs;
  PreparedStudy prepared{ReadStudy(options), options.database.value_or(DefaultStudyDatabase(options.studyFile)), nullptr,
                         {}};
  prepared.readFiles = inputs.Files();
  prepared.readFiles.push_back(options.studyFile);
  prepared.readFiles.push_back(prepared.databasePath);
  try {
    std::vector<OutputFile> outputs = OutputFilesOf(options);
    // The database is in readFiles, so here it is refused as an output too.
    for (const OutputFile& output : outputs) CheckOutputFile(output, prepared.readFiles);
    // The database is written too: no output file may be it, even before it exists.
    outputs.insert(outputs.begin(), OutputFile{"--db", prepared.databasePath});
    CheckDistinctOutputs(outputs);
    // Opened only after every output has passed, so a study refused for its outputs opens no
    // database.
    prepared.database = std::make_unique<StudyDatabase>(prepared.databasePath, prepared.study,
                                                        StudyDescription(prepared.study));
  } catch (const std::runtime_error& error) {  // OutputFileError, StudyDatabaseError
    throw StudyRefused(error.what());
  }
  return prepared;
}

// toRun counts the runs not yet stored; with 4 configurations x 500 seeds = 2000 runs and toRun
// 1500, the note says 500 stored.
void WriteStartNote(const PreparedStudy& prepared, std::uint64_t toRun, std::ostream& errors) {
  const Study& study = prepared.study;
  errors << "gep-lab: " << study.configurations.size() << " configurations x " << study.seeds.Count()
         << " seeds = " << study.RunCount() << " runs; " << study.RunCount() - toRun << " stored in "
         << prepared.databasePath << ", " << toRun << " to run\n";
}

}  // namespace gep::lab
