#pragma once
// The run loops of a study: the coordinating process runs its share of the tasks,
// takes in the results of the other processes (none when it runs alone) and stores them
// all; every other process runs its share and sends its results to the coordinator.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lab/batches/task_pool.h"
#include "lab/studies/mpi_session.h"
#include "lab/studies/study_options.h"
#include "lab/studies/study_preparation.h"

namespace gep::lab {

// The other processes of a study, as the coordinator sees them.
class StudyPeers {
 public:
  struct Arrival {
    std::vector<StudyRun> runs;       // results of a peer
    std::optional<BatchEnd> finished;  // a peer has run its share and ended so
  };

  virtual ~StudyPeers() = default;
  // How many processes run tasks, the coordinator included.
  virtual int Processes() const = 0;
  // What has arrived, without waiting.
  virtual std::optional<Arrival> TryReceive() = 0;
  // Asks every peer to start no further task.
  virtual void AskToStop() = 0;
};

// A study run by this process alone.
std::unique_ptr<StudyPeers> NoPeers();
// The other processes of an MPI session; this one is its rank 0.
std::unique_ptr<StudyPeers> MpiPeers(const MpiSession& session);

// The tasks of the process `rank` of `size`: every size-th, so that each process gets
// a share of every configuration.
std::vector<StudyTask> ShareOf(const std::vector<StudyTask>& tasks, int rank, int size);

// Runs the coordinator's share of `tasks`, stores its results and its peers', and sums
// up; returns the study's status.
int CoordinateStudy(StudyPeers& peers, PreparedStudy& prepared, const std::vector<StudyTask>& tasks,
                    const StudyOptions& options, std::ostream& out, std::ostream& errors);

// A process other than rank 0: runs its share and sends the results to rank 0 as they come.
void ContributeToStudy(const MpiSession& session, const Study& study, const std::vector<StudyTask>& tasks,
                       unsigned jobs, std::ostream& errors);

}  // namespace gep::lab
