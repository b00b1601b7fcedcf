#pragma once
// Study tasks and runs as bytes, for the messages between the processes of a study
// spread over several machines. Every process is the same program on the same kind of
// machine, so numbers travel in the machine's own layout.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lab/studies/study.h"

namespace gep::lab {

// Bytes that are not what the packing functions wrote.
class TransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string PackTasks(std::span<const StudyTask> tasks);
std::vector<StudyTask> UnpackTasks(std::string_view bytes);

std::string PackRuns(std::span<const StudyRun> runs);
std::vector<StudyRun> UnpackRuns(std::string_view bytes);

}  // namespace gep::lab
