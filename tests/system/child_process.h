#pragma once
// Runs a program as a child process, the way a user or a script starts it: standard
// input from given bytes, standard output and error captured, the exit status kept.

#include <filesystem>
#include <string>
#include <vector>

namespace gep::system_test {

struct ChildOptions {
  std::string input{};                    // the whole standard input; end of input follows
  std::filesystem::path workingDirectory{};  // empty: the test's own
  bool unprivileged = false;              // as root, run as the user nobody instead
};

struct ChildResult {
  int status = -1;  // the exit status, or 128 + the signal that ended the child
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
};

// The child reports this status when it could not become the unprivileged user.
inline constexpr int CannotDropPrivileges = 125;

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// True when a child can be run without privileges: the test runs as a user other than
// root already, or as root with a user "nobody" to switch to.
bool CanRunUnprivileged();

}  // namespace gep::system_test
