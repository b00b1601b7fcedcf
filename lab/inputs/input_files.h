#pragma once
// The files a command reads as its inputs (settings, study and cases files), noted as
// they are opened, so that no output of the command is written over one of them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gep::lab {

void NoteInputFile(const std::filesystem::path& path);

// While one is alive, the inputs opened on its thread are noted in it (an inner one
// takes them while it lives).
class InputFileLog {
 public:
  InputFileLog();
  ~InputFileLog();
  InputFileLog(const InputFileLog&) = delete;
  InputFileLog& operator=(const InputFileLog&) = delete;

  // Every input opened while it lived, by the name it was opened under, once each.
  const std::vector<std::string>& Files() const { return files_; }

 private:
  friend void NoteInputFile(const std::filesystem::path& path);
  InputFileLog* outer_;
  std::vector<std::string> files_;
};

// Notes `path` in the thread's current log, if there is one; the readers of inputs call it.
void NoteInputFile(const std::filesystem::path& path);

// Opens `path` for reading into `in` and notes it. Returns "" or why it cannot be read:
// "cannot be opened for reading: " and the system's reason (a folder: "Is a directory").
std::string OpenInputFile(const std::filesystem::path& path, std::ifstream& in);

}  // namespace gep::lab
