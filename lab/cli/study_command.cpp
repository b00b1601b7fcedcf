/*
 * Runs gep-lab study in one of three ways: summing up another method's runs read from a file,
 * running the study in this process, or spreading it over MPI processes. RunStudyCommand picks the
 * way. On the MPI path rank 0 coordinates: it prepares the study and its database, while the other
 * ranks only read the study. The ranks check agreement after each step before going on. Input
 * problems give StudyUnusableStatus and failures while running give StudyRunFailureStatus.
 */
#include "lab/cli/study_command.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lab/console/output_file.h"
#include "lab/inputs/input_files.h"
#include "lab/studies/mpi_session.h"
#include "lab/studies/peer_runs.h"
#include "lab/studies/study_preparation.h"
#include "lab/studies/study_processes.h"
#include "lab/studies/study_transfer.h"
#include "lab/studies/suite_summary.h"

namespace gep::lab {
namespace {

int RunStudyHere(const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  PreparedStudy prepared;
  try {
    prepared = PrepareStudy(options);
  } catch (const StudyRefused& refusal) {
    refusal.WriteTo(errors, "gep-lab: ");
    return StudyUnusableStatus;
  }
  // Only tasks missing from the database are run, so results already stored are not run again.
  const std::vector<StudyTask> tasks = prepared.database->MissingTasks();
  WriteStartNote(prepared, tasks.size(), errors);
  try {
    // Running here means coordinating the study with no peers.
    return CoordinateStudy(*NoPeers(), prepared, tasks, options, out, errors);
  } catch (const std::runtime_error& error) {  // BatchError, StudyDatabaseError
    errors << "gep-lab: " << error.what() << '\n';
    return StudyRunFailureStatus;
  }
}

int RunStudyAcrossProcesses(const MpiSession& session, const StudyOptions& options, std::ostream& out,
                            std::ostream& errors) {
  const bool coordinator = session.Rank() == 0;
  PreparedStudy prepared;
  std::optional<StudyRefused> problem;
  try {
    if (coordinator) {
      prepared = PrepareStudy(options);
    } else {
      prepared.study = ReadStudy(options);
    }
  } catch (const StudyRefused& refusal) {
    problem = refusal;
  }
  // Every rank reaches this call whether or not it failed; when they do not all succeed each rank
  // returns, and only a rank with its own problem writes it, rank 0 without naming its process.
  if (!session.AllAgree(!problem)) {
    // Every process has the same problem with a file they all see: rank 0 tells it.
    if (problem && coordinator) problem->WriteTo(errors, "gep-lab: ");
    if (problem && !coordinator) problem->WriteTo(errors, "gep-lab (process " + std::to_string(session.Rank()) + "): ");
    return StudyUnusableStatus;
  }

  // Every process must run the study that rank 0 keeps: the same file, settings and cases.
  const std::string description = session.Broadcast(coordinator ? StudyDescription(prepared.study) : std::string());
  if (!session.AllAgree(description == StudyDescription(prepared.study))) {
    if (coordinator) {
      errors << "gep-lab: the processes read different studies from " << options.studyFile
             << "; every machine must see the same study file, settings file and cases\n";
    }
    return StudyUnusableStatus;
  }

  std::vector<StudyTask> missing;
  // Only rank 0 opens the database; its missing tasks are packed into a string, broadcast, and
  // unpacked on every rank, so all ranks share one task list.
  if (coordinator) missing = prepared.database->MissingTasks();
  const std::vector<StudyTask> tasks = UnpackTasks(session.Broadcast(coordinator ? PackTasks(missing) : std::string()));
  if (coordinator) WriteStartNote(prepared, tasks.size(), errors);

  int status = 0;
  if (coordinator) {
    // Rank 0 coordinates the others as MPI peers, while each other rank contributes work with its
    // own jobs count.
    status = CoordinateStudy(*MpiPeers(session), prepared, tasks, options, out, errors);
  } else {
    ContributeToStudy(session, prepared.study, tasks, options.jobs, errors);
  }
  // Every process ends with the status of the study as a whole.
  return std::stoi(session.Broadcast(coordinator ? std::to_string(status) : std::string()));
}

// Another method's runs of the study's problems, judged and summed up as a suite;
// nothing runs and no database is opened.
int SumUpPeerRuns(const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  // Files read from here on are logged; the CSV is later checked against them plus the study file
  // before it is written.
  const InputFileLog inputs;
  std::vector<StudyRun> runs;
  Study study;
  try {
    study = ReadStudy(options);
    // The CSV target is checked before the peer runs are read, so a bad --csv is refused before
    // that work is done.
    if (options.csvFile) CheckOutputFile({"--csv", *options.csvFile}, {options.studyFile, *options.peerRunsFile});
    runs = ReadPeerRuns(study, *options.peerRunsFile);
  } catch (const StudyRefused& refusal) {
    refusal.WriteTo(errors, "gep-lab: ");
    return StudyUnusableStatus;
  } catch (const std::runtime_error& error) {  // PeerRunsError, OutputFileError
    errors << "gep-lab: " << error.what() << '\n';
    return StudyUnusableStatus;
  }
  // The table goes to `out` before the CSV is written, so a CSV failure still returns
  // StudyUnusableStatus after the table is shown.
  const std::vector<SuiteSummary> rows = SummarizeSuite(study, runs);
  WriteSuiteTable(study, rows, out);
  if (!options.csvFile) return 0;
  std::vector<std::string> readFiles = inputs.Files();
  readFiles.push_back(options.studyFile);
  try {
    std::ostringstream csv;
    WriteSuiteCsv(study, rows, csv);
    WriteOutputFile({"--csv", *options.csvFile}, csv.str(), readFiles);
  } catch (const std::runtime_error& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return StudyUnusableStatus;
  }
  return 0;
}

}  // namespace

int RunStudyCommand(const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  // A peer-runs file takes precedence over both ways of running.
  if (options.peerRunsFile) return SumUpPeerRuns(options, out, errors);
  // Without an MPI launch the study runs in this process alone.
  if (!LaunchedByMpi()) return RunStudyHere(options, out, errors);
  std::unique_ptr<MpiSession> session;
  try {
    session = std::make_unique<MpiSession>();
  } catch (const MpiError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return StudyRunFailureStatus;
  }
  try {
    return RunStudyAcrossProcesses(*session, options, out, errors);
  } catch (const std::runtime_error& error) {  // MpiError, TransferError, BatchError, StudyDatabaseError
    // The other processes may be waiting for this one: end them all.
    errors << "gep-lab (process " << session->Rank() << "): " << error.what() << '\n';
    // Both streams are flushed so that the message is out before the session is aborted.
    errors.flush();
    out.flush();
    session->Abort(StudyRunFailureStatus);
  }
}

}  // namespace gep::lab
