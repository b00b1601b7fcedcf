#include "lab/study_command.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "lab/mpi_session.h"
#include "lab/output_file.h"
#include "lab/progress_meter.h"
#include "lab/stop_signals.h"
#include "lab/study.h"
#include "lab/study_chart.h"
#include "lab/study_database.h"
#include "lab/study_file.h"
#include "lab/study_runner.h"
#include "lab/study_summary.h"
#include "lab/study_transfer.h"

namespace gep::lab {
namespace {

constexpr int RunFailureStatus = 1;
constexpr int UnusableStatus = 2;

// Tags of the messages between the processes of a study.
enum MessageTag : int { ResultsTag = 1, DoneTag = 2, StopTag = 3 };

// The study, read and checked, with its database open: everything is known to work
// before the first run.
struct PreparedStudy {
  Study study;
  std::string databasePath;
  std::unique_ptr<StudyDatabase> database;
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

std::vector<OutputFile> OutputFilesOf(const StudyOptions& options) {
  std::vector<OutputFile> outputs;
  if (options.csvFile) outputs.push_back({"--csv", *options.csvFile});
  if (options.plotFile) outputs.push_back({"--plot", *options.plotFile});
  return outputs;
}

Study ReadStudy(const StudyOptions& options) {
  try {
    return ReadStudyFile(options.studyFile);
  } catch (const std::runtime_error& error) {  // the file's problems, every one
    throw StudyRefused(error.what(), true);
  }
}

// Reads the study, checks the output files and opens the database.
PreparedStudy PrepareStudy(const StudyOptions& options) {
  PreparedStudy prepared{ReadStudy(options), options.database.value_or(DefaultStudyDatabase(options.studyFile)), nullptr};
  try {
    for (const OutputFile& output : OutputFilesOf(options)) {
      CheckOutputFile(output, {options.studyFile, prepared.databasePath});
    }
    prepared.database = std::make_unique<StudyDatabase>(prepared.databasePath, prepared.study,
                                                        StudyDescription(prepared.study));
  } catch (const std::runtime_error& error) {  // OutputFileError, StudyDatabaseError
    throw StudyRefused(error.what());
  }
  return prepared;
}

void WriteStartNote(const PreparedStudy& prepared, std::uint64_t toRun, std::ostream& errors) {
  const Study& study = prepared.study;
  errors << "gep-lab: " << study.configurations.size() << " configurations x " << study.seeds.Count()
         << " seeds = " << study.RunCount() << " runs; " << study.RunCount() - toRun << " stored in "
         << prepared.databasePath << ", " << toRun << " to run\n";
}

// The worse of two endings: a failure before a stop before completion.
BatchEnd Worse(BatchEnd a, BatchEnd b) {
  auto rank = [](BatchEnd end) { return end == BatchEnd::Failed ? 2 : end == BatchEnd::Stopped ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

// The summary of every stored run, on `out` and into the files asked for; the status.
int Conclude(const PreparedStudy& prepared, const StudyOptions& options, BatchEnd end, int stopSignal,
             std::ostream& out, std::ostream& errors) {
  const std::vector<StudyRun> runs = prepared.database->Runs();
  if (end == BatchEnd::Stopped) {
    out << (stopSignal != 0 ? std::string("Interrupted by ") + StopSignalName(stopSignal) : std::string("Stopped"))
        << ": " << runs.size() << " of " << prepared.study.RunCount() << " runs are stored in "
        << prepared.databasePath << "; start the study again to run the rest.\n";
  } else if (end == BatchEnd::Failed) {
    out << "Stopped by a failed run: " << runs.size() << " of " << prepared.study.RunCount()
        << " runs are stored in " << prepared.databasePath << ".\n";
  }
  const std::vector<ConfigurationSummary> summaries = SummarizeStudy(prepared.study, runs);
  WriteStudyTable(prepared.study, summaries, out);

  // A stop that no signal of this process asked for came from another process of the study.
  int status = end == BatchEnd::Completed                  ? 0
               : end == BatchEnd::Stopped && stopSignal != 0 ? 128 + stopSignal
                                                             : RunFailureStatus;
  const std::vector<std::string> readFiles{options.studyFile, prepared.databasePath};
  try {
    if (options.csvFile) {
      std::ostringstream csv;
      WriteStudyCsv(prepared.study, summaries, csv);
      WriteOutputFile({"--csv", *options.csvFile}, csv.str(), readFiles);
    }
    if (options.plotFile) {
      WriteOutputFile({"--plot", *options.plotFile}, StudyChartSvg(prepared.study, summaries), readFiles);
    }
  } catch (const std::runtime_error& error) {
    errors << "gep-lab: " << error.what() << '\n';
    if (status == 0) status = UnusableStatus;
  }
  return status;
}

ProgressStyle StyleOf(const StudyOptions& options) { return options.terminal ? ProgressStyle::Bar : ProgressStyle::Lines; }

// The tasks of the process `rank` of `size`: every size-th, so that each process gets
// a share of every configuration.
std::vector<StudyTask> ShareOf(const std::vector<StudyTask>& tasks, int rank, int size) {
  std::vector<StudyTask> share;
  for (std::size_t i = static_cast<std::size_t>(rank); i < tasks.size(); i += static_cast<std::size_t>(size)) {
    share.push_back(tasks[i]);
  }
  return share;
}

std::string EndMessage(BatchEnd end) { return std::string(1, static_cast<char>(end)); }

BatchEnd EndOfMessage(const std::string& bytes) {
  if (bytes.size() != 1) throw TransferError("a study process sent an unknown ending");
  return static_cast<BatchEnd>(bytes[0]);
}

// The process that keeps the database: runs its share of `tasks`, takes in the results
// of the other processes of `session` (none without one), stores them all and sums up.
int CoordinateStudy(const MpiSession* session, PreparedStudy& prepared, const std::vector<StudyTask>& tasks,
                    const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  const int processes = session != nullptr ? session->Size() : 1;
  const std::vector<StudyTask> share = ShareOf(tasks, 0, processes);
  const StopSignals signals;
  ProgressMeter progress(errors, StyleOf(options), tasks.size());
  std::uint64_t ownFinished = 0;
  std::uint64_t received = 0;
  int processesDone = 0;
  BatchEnd end = BatchEnd::Completed;
  bool stopSent = false;

  auto takeMessages = [&] {
    while (auto message = session != nullptr ? session->TryReceive() : std::nullopt) {
      if (message->tag == ResultsTag) {
        for (const StudyRun& run : UnpackRuns(message->bytes)) {
          prepared.database->Add(run);
          ++received;
        }
      } else if (message->tag == DoneTag) {
        ++processesDone;
        end = Worse(end, EndOfMessage(message->bytes));
      }
    }
    if (!stopSent && signals.Received() != 0) {
      for (int rank = 1; rank < processes; ++rank) session->Send(rank, StopTag, "");
      stopSent = true;
    }
    progress.Update(ownFinished + received);
    prepared.database->CommitIfDue();
  };

  TaskCallbacks<StudyRun> callbacks;
  callbacks.result = [&](StudyRun&& run) { prepared.database->Add(run); };
  callbacks.progress = [&](std::uint64_t finished) {
    ownFinished = finished;
    takeMessages();
  };
  callbacks.failure = [&](const std::string& message) {
    progress.Finish();
    errors << "gep-lab: " << message << '\n';
  };
  callbacks.stopRequested = [&signals] { return signals.Received() != 0; };

  try {
    end = Worse(end, RunStudyTasks(prepared.study, share, options.jobs, callbacks));
    while (processesDone < processes - 1) {
      takeMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } catch (...) {
    progress.Finish();  // the message that follows starts on a line of its own
    throw;
  }
  progress.Finish();
  prepared.database->Commit();
  return Conclude(prepared, options, end, signals.Received(), out, errors);
}

// Any other rank: runs its share and sends the results to rank 0 as they come.
void ContributeToStudy(const MpiSession& session, const Study& study, const std::vector<StudyTask>& tasks,
                       unsigned jobs, std::ostream& errors) {
  const std::vector<StudyTask> share = ShareOf(tasks, session.Rank(), session.Size());
  const StopSignals signals;
  bool stopAsked = false;
  std::vector<StudyRun> pending;
  auto sendPending = [&] {
    if (pending.empty()) return;
    session.Send(0, ResultsTag, PackRuns(pending));
    pending.clear();
  };

  TaskCallbacks<StudyRun> callbacks;
  callbacks.result = [&](StudyRun&& run) { pending.push_back(std::move(run)); };
  callbacks.progress = [&](std::uint64_t) {
    sendPending();
    while (auto message = session.TryReceive()) stopAsked |= message->tag == StopTag;
  };
  callbacks.failure = [&](const std::string& message) {
    errors << "gep-lab (process " << session.Rank() << "): " << message << '\n';
  };
  callbacks.stopRequested = [&] { return stopAsked || signals.Received() != 0; };

  const BatchEnd end = RunStudyTasks(study, share, jobs, callbacks);
  sendPending();
  session.Send(0, DoneTag, EndMessage(end));
}

int RunStudyHere(const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  PreparedStudy prepared;
  try {
    prepared = PrepareStudy(options);
  } catch (const StudyRefused& refusal) {
    refusal.WriteTo(errors, "gep-lab: ");
    return UnusableStatus;
  }
  const std::vector<StudyTask> tasks = prepared.database->MissingTasks();
  WriteStartNote(prepared, tasks.size(), errors);
  try {
    return CoordinateStudy(nullptr, prepared, tasks, options, out, errors);
  } catch (const std::runtime_error& error) {  // BatchError, StudyDatabaseError
    errors << "gep-lab: " << error.what() << '\n';
    return RunFailureStatus;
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
  if (!session.AllAgree(!problem)) {
    // Every process has the same problem with a file they all see: rank 0 tells it.
    if (problem && coordinator) problem->WriteTo(errors, "gep-lab: ");
    if (problem && !coordinator) problem->WriteTo(errors, "gep-lab (process " + std::to_string(session.Rank()) + "): ");
    return UnusableStatus;
  }

  // Every process must run the study that rank 0 keeps: the same file, settings and cases.
  const std::string description = session.Broadcast(coordinator ? StudyDescription(prepared.study) : std::string());
  if (!session.AllAgree(description == StudyDescription(prepared.study))) {
    if (coordinator) {
      errors << "gep-lab: the processes read different studies from " << options.studyFile
             << "; every machine must see the same study file, settings file and cases\n";
    }
    return UnusableStatus;
  }

  std::vector<StudyTask> missing;
  if (coordinator) missing = prepared.database->MissingTasks();
  const std::vector<StudyTask> tasks = UnpackTasks(session.Broadcast(coordinator ? PackTasks(missing) : std::string()));
  if (coordinator) WriteStartNote(prepared, tasks.size(), errors);

  int status = 0;
  if (coordinator) {
    status = CoordinateStudy(&session, prepared, tasks, options, out, errors);
  } else {
    ContributeToStudy(session, prepared.study, tasks, options.jobs, errors);
  }
  // Every process ends with the status of the study as a whole.
  return std::stoi(session.Broadcast(coordinator ? std::to_string(status) : std::string()));
}

}  // namespace

std::string DefaultStudyDatabase(const std::string& studyFile) {
  return std::filesystem::path(studyFile).replace_extension(".sqlite").string();
}

int RunStudyCommand(const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  if (!LaunchedByMpi()) return RunStudyHere(options, out, errors);
  std::unique_ptr<MpiSession> session;
  try {
    session = std::make_unique<MpiSession>();
  } catch (const MpiError& error) {
    errors << "gep-lab: " << error.what() << '\n';
    return RunFailureStatus;
  }
  try {
    return RunStudyAcrossProcesses(*session, options, out, errors);
  } catch (const std::runtime_error& error) {  // MpiError, TransferError, BatchError, StudyDatabaseError
    // The other processes may be waiting for this one: end them all.
    errors << "gep-lab (process " << session->Rank() << "): " << error.what() << '\n';
    errors.flush();
    out.flush();
    session->Abort(RunFailureStatus);
  }
}

}  // namespace gep::lab
