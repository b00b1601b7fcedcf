#pragma once
// A one-line progress bar, redrawn in place, for a terminal.

#include <chrono>
#include <cstdint>
#include <ostream>

namespace gep::lab {

class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& terminal) : terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

  // Redraws the bar; the last call (done = total) ends the line.
  void Show(std::uint64_t done, std::uint64_t total);

 private:
  std::ostream& terminal_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace gep::lab
