#pragma once
// A gep-lab started in the background, so that a test can act on it (send it a signal)
// while it runs. Standard input from /dev/null, standard output and error into files
// of the work folder, as RunLab does.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "lab_process.h"

namespace gep::testing {

class LabChild {
 public:
  LabChild(const std::vector<std::string>& arguments, const TempDir& workDir)
      : out_(workDir / "lab.stdout"), err_(workDir / "lab.stderr") {
    std::vector<std::string> argv = {GEP_LAB_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const std::string directory = workDir.path().string();
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0 || err < 0) throw std::system_error(errno, std::generic_category(), "open");
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
          ::chdir(directory.c_str()) != 0) {
        _exit(127);
      }
      ::execv(pointers[0], pointers.data());
      _exit(127);
    }
    ::close(in);
    ::close(out);
    ::close(err);
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  }

  ~LabChild() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap();
  }
  LabChild(const LabChild&) = delete;
  LabChild& operator=(const LabChild&) = delete;

  void Signal(int signal) const { ::kill(pid_, signal); }

  // Waits for the end; the status is the exit status, or 128 + the signal that ended it.
  LabResult Wait() {
    LabResult result;
    const int raw = Reap();
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = ReadFile(out_);
    result.err = ReadFile(err_);
    return result;
  }

 private:
  int Reap() {
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    return raw;
  }

  std::filesystem::path out_, err_;
  pid_t pid_ = 0;
};

}  // namespace gep::testing
