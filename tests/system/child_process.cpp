/*
 * Starts a program as a child with fork and execv, feeding its standard input from an anonymous
 * temporary file and capturing standard output and error in two more, which are read back once the
 * child has been reaped. StartedChild's constructor fills the input file, sets up the descriptors,
 * limits, identity and working directory, then forks. Wait reaps the child and collects its status
 * and output; a child never waited for is killed and reaped by the destructor. RunChild does both
 * steps at once.
 */
#include "child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace gep::system_test {
namespace {

// The child wrote through an inherited descriptor, so the stream's position says nothing about the
// content; rewinding reads it from byte 0, in 4096-byte chunks until fread returns 0.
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

struct ChildSetup {
  int in, out, err;
  const char* directory;
  std::optional<Identity> identity;
  std::optional<std::uint64_t> fileSizeLimit;
  std::optional<std::uint64_t> addressSpaceLimit;
};

// Only async-signal-safe calls between fork and exec. The test process may ignore
// signals of its own; the child starts with the defaults, as from a shell.
[[noreturn]] void StartInChild(const std::vector<char*>& argv, const ChildSetup& setup) {
  // Any setup failure before exec ends the child with 127, which the test then sees as the status
  // in ChildResult.
  if (::dup2(setup.in, STDIN_FILENO) < 0 || ::dup2(setup.out, STDOUT_FILENO) < 0 ||
      ::dup2(setup.err, STDERR_FILENO) < 0) {
    _exit(127);
  }
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  // Soft and hard limits get the same value, so the program cannot raise its own limit back.
  if (setup.fileSizeLimit) {
    const rlimit limit{static_cast<rlim_t>(*setup.fileSizeLimit), static_cast<rlim_t>(*setup.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (setup.addressSpaceLimit) {
    const rlimit limit{static_cast<rlim_t>(*setup.addressSpaceLimit), static_cast<rlim_t>(*setup.addressSpaceLimit)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  if (setup.directory != nullptr && ::chdir(setup.directory) != 0) _exit(127);
  // Supplementary groups are cleared and the group set before the user, because once the process
  // has become nobody it may no longer change its groups.
  if (setup.identity) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(setup.identity->group) != 0 ||
        ::setuid(setup.identity->user) != 0) {
      _exit(CannotDropPrivileges);
    }
  }
  ::execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

bool CanRunUnprivileged() { return ::geteuid() != 0 || NobodyIdentity().has_value(); }

StartedChild::StartedChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  std::optional<Identity> identity;
  // Only root switches to nobody; for any other user identity stays empty and the child keeps the
  // test's user.
  if (options.unprivileged && ::geteuid() == 0) {
    identity = NobodyIdentity();
    if (!identity) throw std::runtime_error("no user nobody to run as");
  }

  // Anonymous files instead of pipes, so that a child writing much cannot block on a
  // full pipe; their content survives the child and is gone when they are closed.
  for (TempFile* file : {&in_, &out_, &err_}) {
    file->reset(std::tmpfile());
    if (!*file) throw std::system_error(errno, std::generic_category(), "tmpfile");
  }
  // Flushed and then rewound, so the child reads the whole input from its start through the shared
  // descriptor.
  if (std::fwrite(options.input.data(), 1, options.input.size(), in_.get()) != options.input.size() ||
      std::fflush(in_.get()) != 0) {
    throw std::runtime_error("cannot write the child's input");
  }
  std::rewind(in_.get());

  // A console whose reader is gone: a pipe whose reading end is closed before the start.
  int abandonedPipe[2] = {-1, -1};
  if (options.consoleReaderGone) {
    if (::pipe(abandonedPipe) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    ::close(abandonedPipe[0]);
  }

  std::vector<std::string> arguments = argv;
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const std::string directory = options.workingDirectory.string();
  // With consoleReaderGone the child's standard output is the pipe's write end, and out_ stays
  // empty.
  const ChildSetup setup{::fileno(in_.get()), options.consoleReaderGone ? abandonedPipe[1] : ::fileno(out_.get()),
                         ::fileno(err_.get()), directory.empty() ? nullptr : directory.c_str(), identity,
                         options.fileSizeLimit, options.addressSpaceLimit};

  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) StartInChild(pointers, setup);
  // The parent closes its copy of the write end, so the child holds the only one.
  if (options.consoleReaderGone) ::close(abandonedPipe[1]);
}

// A child left running by a failed test is ended, never left behind.
StartedChild::~StartedChild() {
  // pid_ is -1 once Wait has run, so a reaped child is not killed again; waitpid is retried only
  // when a signal interrupts it.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void StartedChild::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

ChildResult StartedChild::Wait() {
  int wait = 0;
  while (::waitpid(pid_, &wait, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  pid_ = -1;
  ChildResult result;
  // A child ended by a signal gives 128 plus its number, for example SIGKILL, 9, gives 137.
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
  result.out = ReadAll(out_.get());
  result.err = ReadAll(err_.get());
  return result;
}

// If Wait throws, the temporary StartedChild's destructor still kills and reaps the child.
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  return StartedChild(argv, options).Wait();
}

}  // namespace gep::system_test
