#include "lab/inputs/input_files.h"

#include <algorithm>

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

}  // namespace gep::lab
