#pragma once
// Runs the gep-lab binary with arguments and collects what it wrote and its status.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "test_files.h"

namespace gep::testing {

struct LabResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The launcher that runs gep-lab where file permissions bind: none needed for a user
// other than root; for root, setpriv as the user nobody; nothing when root has no setpriv.
inline std::optional<std::string> UnprivilegedLauncher() {
  if (::geteuid() != 0) return std::string();
  if (::access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  return std::string("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups");
}

// Runs gep-lab in `workDir` with standard input from /dev/null; `limits` are shell
// commands run first in the same shell (such as "ulimit -v 200000"), `launcher` a
// command that starts gep-lab (such as one that drops privileges).
inline LabResult RunLab(const std::vector<std::string>& arguments, const TempDir& workDir,
                        const std::string& limits = "", const std::string& launcher = "") {
  std::string command = limits.empty() ? std::string() : limits + "; ";
  command.append("cd ").append(ShellQuoted(workDir.path().string())).append(" && ");
  if (!launcher.empty()) command.append(launcher).append(" ");
  command.append(ShellQuoted(GEP_LAB_BINARY));
  for (const auto& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  const auto out = workDir / "lab.stdout";
  const auto err = workDir / "lab.stderr";
  command.append(" </dev/null >").append(ShellQuoted(out.string())).append(" 2>").append(ShellQuoted(err.string()));
  const int raw = std::system(command.c_str());
  LabResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

// Runs gep-lab in `workDir` with standard input from /dev/null and `streams` as the
// shell's redirections of its standard output and error (such as ">&- 2>lab.stderr",
// which starts it with standard output closed); `out` and `err` are what lab.stdout and
// lab.stderr of the work folder hold afterwards.
inline LabResult RunLabWithStreams(const std::vector<std::string>& arguments, const TempDir& workDir,
                                   const std::string& streams) {
  std::string command = "cd " + ShellQuoted(workDir.path().string()) + " && " + ShellQuoted(GEP_LAB_BINARY);
  for (const auto& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  command.append(" </dev/null ").append(streams);
  const int raw = std::system(command.c_str());
  LabResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(workDir / "lab.stdout");
  result.err = ReadFile(workDir / "lab.stderr");
  return result;
}

}  // namespace gep::testing
