/*
 * Keeps a per-thread chain of InputFileLog objects through a thread_local pointer. Each log
 * remembers the one it hides and restores it when destroyed, so logs must end in reverse order of
 * creation. A path is noted before it is opened, so an input that fails to open is still recorded.
 */
#include "lab/inputs/input_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace gep::lab {
namespace {

thread_local InputFileLog* currentLog = nullptr;

}  // namespace

InputFileLog::InputFileLog() : outer_(currentLog) { currentLog = this; }

InputFileLog::~InputFileLog() { currentLog = outer_; }

void NoteInputFile(const std::filesystem::path& path) {
  if (currentLog == nullptr) return;
  std::vector<std::string>& files = currentLog->files_;
  if (std::find(files.begin(), files.end(), path.string()) == files.end()) files.push_back(path.string());
}

std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& in) {
  NoteInputFile(path);
  errno = 0;
  in.open(path, std::ios::binary);
  // A failed open that leaves errno at 0 is reported as ENOENT.
  int reason = in ? 0 : (errno != 0 ? errno : ENOENT);
  std::error_code ignored;
  if (reason == 0 && std::filesystem::is_directory(path, ignored)) reason = EISDIR;
  if (reason == 0) return "";
  in.close();
  return std::string("cannot be opened for reading: ") + std::strerror(reason);
}

}  // namespace gep::lab
