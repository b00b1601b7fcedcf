/*
 * Wraps the MPI calls of a study run by several processes. The constructor joins MPI with funneled
 * threading, makes errors come back as results and records this process's rank and the process
 * count; the destructor finalizes. Broadcast and AllAgree are collective, so every process must
 * make the same calls in the same order. Send and TryReceive exchange tagged byte messages point
 * to point, and TryReceive returns at once when nothing has arrived. Each failing call becomes an
 * MpiError carrying MPI's own error text.
 */
#include "lab/studies/mpi_session.h"

#include <mpi.h>

#include <cstdlib>
#include <limits>

namespace gep::lab {
namespace {

// Turns any result other than MPI_SUCCESS into an MpiError of the form "what: MPI's text".
void Check(int result, const char* what) {
  if (result == MPI_SUCCESS) return;
  char text[MPI_MAX_ERROR_STRING];
  int length = 0;
  MPI_Error_string(result, text, &length);
  throw MpiError(std::string(what) + ": " + std::string(text, static_cast<std::size_t>(length)));
}

// MPI counts are int; a message longer than INT_MAX bytes is refused rather than truncated.
int CountOf(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw MpiError("a study message is too long");
  return static_cast<int>(size);
}

}  // namespace

// True when any of these environment variables, set by the launchers, is present; the value itself
// is not read.
bool LaunchedByMpi() {
  // Open MPI's mpirun, and the process managers of MPICH and of schedulers such as Slurm.
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

MpiSession::MpiSession() {
  int provided = 0;
  Check(MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided), "cannot join the MPI processes");
  // Errors come back as results to report, rather than ending every process at once.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  // A throwing constructor runs no destructor, so MPI is finalized here before the throw.
  if (provided < MPI_THREAD_FUNNELED) {
    MPI_Finalize();
    throw MpiError("the MPI library does not allow worker threads beside its calls");
  }
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

MpiSession::~MpiSession() { MPI_Finalize(); }

void MpiSession::Abort(int status) const {
  MPI_Abort(MPI_COMM_WORLD, status);
  // std::_Exit ends this process even if MPI_Abort returns, without running destructors or the
  // MpiSession destructor's MPI_Finalize.
  std::_Exit(status);
}

std::string MpiSession::Broadcast(std::string bytes) const {
  // The length goes first so that processes other than rank 0 can resize their buffer before the
  // bytes arrive; their own `bytes` are replaced.
  unsigned long long size = bytes.size();
  Check(MPI_Bcast(&size, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD), "cannot share the study");
  bytes.resize(size);
  Check(MPI_Bcast(bytes.data(), CountOf(bytes.size()), MPI_BYTE, 0, MPI_COMM_WORLD), "cannot share the study");
  return bytes;
}

bool MpiSession::AllAgree(bool agreed) const {
  // With 1 for true and 0 for false, the minimum over all processes is 1 only when every process
  // passed true.
  int mine = agreed ? 1 : 0;
  int all = 0;
  Check(MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD), "cannot agree with the other processes");
  return all == 1;
}

void MpiSession::Send(int destination, int tag, std::string_view bytes) const {
  Check(MPI_Send(bytes.data(), CountOf(bytes.size()), MPI_BYTE, destination, tag, MPI_COMM_WORLD),
        "cannot send results");
}

std::optional<MpiSession::Message> MpiSession::TryReceive() const {
  int arrived = 0;
  MPI_Status status;
  // Probing first gives the sender, tag and size; the receive then takes exactly that message into
  // a buffer of that size.
  Check(MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &arrived, &status), "cannot receive results");
  if (arrived == 0) return std::nullopt;
  int count = 0;
  MPI_Get_count(&status, MPI_BYTE, &count);
  Message message{status.MPI_SOURCE, status.MPI_TAG, std::string(static_cast<std::size_t>(count), '\0')};
  Check(MPI_Recv(message.bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE),
        "cannot receive results");
  return message;
}

}  // namespace gep::lab
