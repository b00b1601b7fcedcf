#pragma once
// The processes of a study started together by an MPI launcher (mpirun, or a
// scheduler's), one per machine or more: which one this is, and the few messages they
// exchange. Only the thread that made the session calls it.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gep::lab {

class MpiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether an MPI launcher started this process; only then is MPI set up, so gep-lab
// started on its own never touches it.
bool LaunchedByMpi();

class MpiSession {
 public:
  // Joins the processes started with this one; throws MpiError.
  MpiSession();
  ~MpiSession();
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;

  int Rank() const { return rank_; }
  int Size() const { return size_; }

  // Every process calls it; each returns rank 0's `bytes`.
  std::string Broadcast(std::string bytes) const;
  // Every process calls it; true when every process says true.
  bool AllAgree(bool agreed) const;

  void Send(int destination, int tag, std::string_view bytes) const;

  struct Message {
    int source = 0;
    int tag = 0;
    std::string bytes;
  };
  // Ends every process of the study at once with `status`: for a process that cannot
  // go on while the others wait for it.
  [[noreturn]] void Abort(int status) const;

  // A message that has arrived from any process, without waiting for one.
  std::optional<Message> TryReceive() const;

 private:
  int rank_ = 0;
  int size_ = 1;
};

}  // namespace gep::lab
