#include "child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace gep::system_test {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

// An anonymous file: its content survives the child and is gone when it is closed.
// Files instead of pipes, so that a child writing much cannot block on a full pipe.
TempFile MakeTempFile() {
  TempFile file(std::tmpfile());
  if (!file) throw std::system_error(errno, std::generic_category(), "tmpfile");
  return file;
}

std::string ReadAll(std::FILE* file) {
  std::string content;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, n);
  return content;
}

struct Identity {
  uid_t user;
  gid_t group;
};

std::optional<Identity> NobodyIdentity() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  return Identity{nobody->pw_uid, nobody->pw_gid};
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void StartInChild(const std::vector<char*>& argv, int in, int out, int err, const char* directory,
                               const std::optional<Identity>& identity) {
  if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(127);
  if (directory != nullptr && ::chdir(directory) != 0) _exit(127);
  if (identity) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(identity->group) != 0 || ::setuid(identity->user) != 0) {
      _exit(CannotDropPrivileges);
    }
  }
  ::execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

bool CanRunUnprivileged() { return ::geteuid() != 0 || NobodyIdentity().has_value(); }

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  std::optional<Identity> identity;
  if (options.unprivileged && ::geteuid() == 0) {
    identity = NobodyIdentity();
    if (!identity) throw std::runtime_error("no user nobody to run as");
  }

  TempFile in = MakeTempFile(), out = MakeTempFile(), err = MakeTempFile();
  if (std::fwrite(options.input.data(), 1, options.input.size(), in.get()) != options.input.size() ||
      std::fflush(in.get()) != 0) {
    throw std::runtime_error("cannot write the child's input");
  }
  std::rewind(in.get());

  std::vector<std::string> arguments = argv;
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const std::string directory = options.workingDirectory.string();

  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    StartInChild(pointers, ::fileno(in.get()), ::fileno(out.get()), ::fileno(err.get()),
                 directory.empty() ? nullptr : directory.c_str(), identity);
  }

  int wait = 0;
  while (::waitpid(pid, &wait, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  ChildResult result;
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
  result.out = ReadAll(out.get());
  result.err = ReadAll(err.get());
  return result;
}

}  // namespace gep::system_test
