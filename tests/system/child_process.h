#pragma once
// Runs a program as a child process, the way a user or a script starts it: standard
// input from given bytes, standard output and error captured, the exit status kept.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gep::system_test {

struct ChildOptions {
  std::string input{};                    // the whole standard input; end of input follows
  std::filesystem::path workingDirectory{};  // empty: the test's own
  bool unprivileged = false;              // as root, run as the user nobody instead
  bool consoleReaderGone = false;         // standard output is a pipe nobody reads any more
  std::optional<std::uint64_t> fileSizeLimit{};  // bytes a written file may reach (RLIMIT_FSIZE)
  std::optional<std::uint64_t> addressSpaceLimit{};  // bytes of address space (RLIMIT_AS)
};

struct ChildResult {
  int status = -1;  // the exit status, or 128 + the signal that ended the child
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
};

// The child reports this status when it could not become the unprivileged user.
inline constexpr int CannotDropPrivileges = 125;

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// A child started and not yet waited for, for tests that run children side by side or
// stop one part-way.
class StartedChild {
 public:
  StartedChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~StartedChild();
  StartedChild(const StartedChild&) = delete;
  StartedChild& operator=(const StartedChild&) = delete;

  void Signal(int signal) const;
  ChildResult Wait();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using TempFile = std::unique_ptr<std::FILE, FileCloser>;

  pid_t pid_ = -1;
  TempFile in_, out_, err_;
};

// True when a child can be run without privileges: the test runs as a user other than
// root already, or as root with a user "nobody" to switch to.
bool CanRunUnprivileged();

}  // namespace gep::system_test
