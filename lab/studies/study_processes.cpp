/*
 * Runs a study on one process or over MPI: ShareOf deals the tasks out by rank, rank 0 runs its
 * share in CoordinateStudy and each other rank runs its own in ContributeToStudy. Contributors
 * send their runs under ResultsTag at each progress callback and a one-byte BatchEnd under DoneTag
 * at the end; the coordinator polls them through StudyPeers, stores every run and waits for every
 * DoneTag. A stop signal on the coordinator goes out as StopTag messages, which contributors read
 * at their next progress callback.
 */
#include "lab/studies/study_processes.h"

#include <chrono>
#include <thread>

#include "lab/console/progress_meter.h"
#include "lab/console/stop_signals.h"
#include "lab/studies/study_conclusion.h"
#include "lab/studies/study_runner.h"
#include "lab/studies/study_transfer.h"

namespace gep::lab {
namespace {

// Tags of the messages between the processes of a study.
enum MessageTag : int { ResultsTag = 1, DoneTag = 2, StopTag = 3 };

// A BatchEnd travels as one byte holding its value; EndOfMessage reverses this and refuses a
// message of any other length.
std::string EndMessage(BatchEnd end) { return std::string(1, static_cast<char>(end)); }

BatchEnd EndOfMessage(const std::string& bytes) {
  if (bytes.size() != 1) throw TransferError("a study process sent an unknown ending");
  return static_cast<BatchEnd>(bytes[0]);
}

// With no peers nothing ever arrives, and CoordinateStudy waits for processes - 1 = 0 peers, so
// its wait ends at once.
class Alone final : public StudyPeers {
 public:
  int Processes() const override { return 1; }
  std::optional<Arrival> TryReceive() override { return std::nullopt; }
  void AskToStop() override {}
};

class OverMpi final : public StudyPeers {
 public:
  explicit OverMpi(const MpiSession& session) : session_(session) {}
  int Processes() const override { return session_.Size(); }

  // A message under any other tag still yields an Arrival with no runs and no end, which the
  // coordinator takes and passes over.
  std::optional<Arrival> TryReceive() override {
    std::optional<MpiSession::Message> message = session_.TryReceive();
    if (!message) return std::nullopt;
    Arrival arrival;
    if (message->tag == ResultsTag) arrival.runs = UnpackRuns(message->bytes);
    if (message->tag == DoneTag) arrival.finished = EndOfMessage(message->bytes);
    return arrival;
  }

  void AskToStop() override {
    // Rank 0 is the coordinator itself, so the stop goes to ranks 1 to Size - 1; the body is empty
    // because only the tag is read.
    for (int rank = 1; rank < session_.Size(); ++rank) session_.Send(rank, StopTag, "");
  }

 private:
  const MpiSession& session_;
};

ProgressStyle StyleOf(const StudyOptions& options) { return options.terminal ? ProgressStyle::Bar : ProgressStyle::Lines; }

}  // namespace

std::unique_ptr<StudyPeers> NoPeers() { return std::make_unique<Alone>(); }

std::unique_ptr<StudyPeers> MpiPeers(const MpiSession& session) { return std::make_unique<OverMpi>(session); }

std::vector<StudyTask> ShareOf(const std::vector<StudyTask>& tasks, int rank, int size) {
  std::vector<StudyTask> share;
  // Every size-th task from the rank: with 10 tasks and 3 processes, rank 0 gets 0, 3, 6, 9, rank
  // 1 gets 1, 4, 7 and rank 2 gets 2, 5, 8.
  for (std::size_t i = static_cast<std::size_t>(rank); i < tasks.size(); i += static_cast<std::size_t>(size)) {
    share.push_back(tasks[i]);
  }
  return share;
}

int CoordinateStudy(StudyPeers& peers, PreparedStudy& prepared, const std::vector<StudyTask>& tasks,
                    const StudyOptions& options, std::ostream& out, std::ostream& errors) {
  const int processes = peers.Processes();
  const std::vector<StudyTask> share = ShareOf(tasks, 0, processes);
  const StopSignals signals;
  // Sized to all the study's tasks, not this share, since it is fed the coordinator's own finished
  // runs plus every run received.
  ProgressMeter progress(errors, StyleOf(options), tasks.size());
  std::uint64_t ownFinished = 0;
  std::uint64_t received = 0;
  int processesDone = 0;
  BatchEnd end = BatchEnd::Completed;
  // Keeps AskToStop to a single round of messages, however long the signal stays received.
  bool stopSent = false;

  // Called at least every poll interval, whether or not results arrived: it also
  // commits the rows held once they are a second old.
  auto takeArrivals = [&] {
    while (std::optional<StudyPeers::Arrival> arrival = peers.TryReceive()) {
      for (const StudyRun& run : arrival->runs) {
        prepared.database->Add(run);
        ++received;
      }
      if (arrival->finished) {
        ++processesDone;
        end = Worse(end, *arrival->finished);
      }
    }
    if (!stopSent && signals.Received() != 0) {
      peers.AskToStop();
      stopSent = true;
    }
    progress.Update(ownFinished + received);
    prepared.database->CommitIfDue();
  };

  TaskCallbacks<StudyRun> callbacks;
  // Own results go straight to the database; the peers are polled from the progress callback, not
  // from here.
  callbacks.result = [&](StudyRun&& run) { prepared.database->Add(run); };
  callbacks.progress = [&](std::uint64_t finished) {
    ownFinished = finished;
    takeArrivals();
  };
  callbacks.failure = [&](const std::string& message) {
    progress.Finish();
    errors << "gep-lab: " << message << '\n';
  };
  callbacks.stopRequested = [&signals] { return signals.Received() != 0; };

  try {
    // The own share runs first, with the peers' results taken only at its progress callbacks; the
    // loop below then takes them until every other process has sent its end.
    end = Worse(end, RunStudyTasks(prepared.study, share, options.jobs, callbacks));
    while (processesDone < processes - 1) {
      takeArrivals();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    progress.Finish();
    prepared.database->Commit();
  } catch (const StudyDatabaseError& error) {
    progress.Finish();  // the message that follows starts on a line of its own
    // An output that cannot be written: the rows not stored are dropped, what is stored is summed up.
    errors << "gep-lab: " << error.what() << '\n';
    // The other processes stop after the run each has in hand; what they still send is
    // dropped, and they end with the study's status.
    if (!stopSent) peers.AskToStop();
    // Arrivals now count only for their ends; their runs are left out, and the rows gathered but
    // not stored are dropped next.
    while (processesDone < processes - 1) {
      while (std::optional<StudyPeers::Arrival> arrival = peers.TryReceive()) processesDone += arrival->finished ? 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    prepared.database->DropGathered();
    return ConcludeStudy(prepared, options, end, signals.Received(), out, errors, true);
  } catch (...) {
    progress.Finish();  // the message that follows starts on a line of its own
    throw;
  }
  return ConcludeStudy(prepared, options, end, signals.Received(), out, errors);
}

void ContributeToStudy(const MpiSession& session, const Study& study, const std::vector<StudyTask>& tasks,
                       unsigned jobs, std::ostream& errors) {
  const std::vector<StudyTask> share = ShareOf(tasks, session.Rank(), session.Size());
  const StopSignals signals;
  bool stopAsked = false;
  std::vector<StudyRun> pending;
  // Runs are sent in one ResultsTag message per progress callback, holding whatever finished since
  // the last; an empty buffer sends nothing.
  auto sendPending = [&] {
    if (pending.empty()) return;
    session.Send(0, ResultsTag, PackRuns(pending));
    pending.clear();
  };

  TaskCallbacks<StudyRun> callbacks;
  callbacks.result = [&](StudyRun&& run) { pending.push_back(std::move(run)); };
  // Each progress callback also drains the inbox, and any StopTag sets stopAsked, which
  // stopRequested then reports so no further task starts.
  callbacks.progress = [&](std::uint64_t) {
    sendPending();
    while (auto message = session.TryReceive()) stopAsked |= message->tag == StopTag;
  };
  callbacks.failure = [&](const std::string& message) {
    errors << "gep-lab (process " << session.Rank() << "): " << message << '\n';
  };
  callbacks.stopRequested = [&] { return stopAsked || signals.Received() != 0; };

  const BatchEnd end = RunStudyTasks(study, share, jobs, callbacks);
  // The last runs go out before DoneTag, the message after which the coordinator no longer waits
  // for this process.
  sendPending();
  session.Send(0, DoneTag, EndMessage(end));
}

}  // namespace gep::lab
