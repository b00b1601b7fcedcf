#include "lab/batch_runner.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

namespace gep::lab {
namespace {

// The next seed index to run, shared by all workers of a batch.
class SharedCounter {
 public:
  SharedCounter() {
    void* memory = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw BatchError(std::string("cannot share memory with workers: ") + std::strerror(errno));
    counter_ = new (memory) std::atomic<std::uint64_t>(0);
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the counter must work across processes");
  }
  ~SharedCounter() { munmap(counter_, sizeof(*counter_)); }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;

  std::uint64_t TakeNext() { return counter_->fetch_add(1); }

 private:
  std::atomic<std::uint64_t>* counter_ = nullptr;
};

// Writes one whole record; records are far below PIPE_BUF, so a single write is atomic
// and the records of several workers never interleave.
bool WriteRecord(int fd, const std::string& record) {
  std::size_t written = 0;
  while (written < record.size()) {
    const ssize_t n = write(fd, record.data() + written, record.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void WorkerMain(SeedRange range, SharedCounter& next, int out) {
  int status = 0;
  for (std::uint64_t index = next.TakeNext(); index < range.Count(); index = next.TakeNext()) {
    const auto seed = static_cast<std::uint32_t>(range.first + index);
    std::string record;
    try {
      record = EncodeSeedResult(RunSeedQuietly(seed));
    } catch (const std::exception& failure) {
      record = "! seed " + std::to_string(seed) + ": " + failure.what() + "\n";
      status = 1;
    }
    if (!WriteRecord(out, record)) status = 1;
    if (status != 0) break;
  }
  close(out);
  _exit(status);  // no exit handlers or destructors of the parent's objects
}

class ResultTable {
 public:
  ResultTable(SeedRange range, const BatchProgress& progress)
      : range_(range), progress_(progress), results_(range.Count()), filled_(range.Count(), false) {}

  void Store(SeedResult result) {
    const std::uint64_t index = std::uint64_t{result.seed} - range_.first;
    if (result.seed < range_.first || index >= results_.size() || filled_[index]) {
      throw BatchError("a worker sent a result for an unexpected seed " + std::to_string(result.seed));
    }
    results_[index] = std::move(result);
    filled_[index] = true;
    ++done_;
    if (progress_) progress_(done_, results_.size());
  }

  // Splits the workers' stream into records and stores each one.
  void Consume(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t start = 0;
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', start)) {
      const std::string_view line(pending_.data() + start, end + 1 - start);
      start = end + 1;
      if (line.starts_with("!")) throw BatchError(std::string(line.substr(2, line.size() - 3)));
      const auto result = DecodeSeedResult(line);
      if (!result) throw BatchError("a worker sent a malformed result");
      Store(*result);
    }
    pending_.erase(0, start);
  }

  std::vector<SeedResult> Finish() {
    if (done_ != results_.size() || !pending_.empty()) {
      throw BatchError("workers ended after " + std::to_string(done_) + " of " + std::to_string(results_.size()) +
                       " runs");
    }
    return std::move(results_);
  }

 private:
  SeedRange range_;
  const BatchProgress& progress_;
  std::vector<SeedResult> results_;
  std::vector<bool> filled_;
  std::uint64_t done_ = 0;
  std::string pending_;
};

std::vector<SeedResult> RunInThisProcess(SeedRange range, const BatchProgress& progress) {
  ResultTable table(range, progress);
  for (std::uint64_t index = 0; index < range.Count(); ++index) {
    table.Store(RunSeedQuietly(static_cast<std::uint32_t>(range.first + index)));
  }
  return table.Finish();
}

std::vector<SeedResult> RunInWorkers(SeedRange range, unsigned workers, const BatchProgress& progress) {
  SharedCounter next;
  int channel[2];
  if (pipe(channel) != 0) throw BatchError(std::string("cannot create a pipe: ") + std::strerror(errno));
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);  // nothing buffered may be written twice by the workers

  std::vector<pid_t> children;
  for (unsigned w = 0; w < workers; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(channel[0]);
      WorkerMain(range, next, channel[1]);
    }
    if (pid < 0) break;
    children.push_back(pid);
  }
  close(channel[1]);

  ResultTable table(range, progress);
  std::string failure;
  if (children.empty()) failure = std::string("cannot start workers: ") + std::strerror(errno);
  char buffer[1 << 14];
  while (failure.empty()) {
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    try {
      table.Consume(std::string_view(buffer, static_cast<std::size_t>(n)));
    } catch (const BatchError& error) {
      failure = error.what();
    }
  }
  close(channel[0]);  // a worker still writing after a failure ends on the broken pipe

  for (pid_t child : children) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      failure = "a worker ended abnormally";
    }
  }
  if (!failure.empty()) throw BatchError(failure);
  return table.Finish();
}

}  // namespace

unsigned AvailableCores() {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<unsigned>(cores) : 1u;
}

std::vector<SeedResult> RunBatch(SeedRange range, unsigned jobs, const BatchProgress& progress) {
  const std::uint64_t workers = std::min<std::uint64_t>(jobs == 0 ? 1 : jobs, range.Count());
  if (workers <= 1) return RunInThisProcess(range, progress);
  return RunInWorkers(range, static_cast<unsigned>(workers), progress);
}

}  // namespace gep::lab
