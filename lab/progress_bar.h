#pragma once
// A one-line progress bar, redrawn in place, for a terminal.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace gep::lab {

class ProgressBar {
 public:
  // `unit`: what is counted, in the plural ("runs").
  explicit ProgressBar(std::ostream& terminal, std::string unit = "runs")
      : terminal_(terminal), unit_(std::move(unit)), start_(std::chrono::steady_clock::now()) {}

  // Redraws the bar; the last call (done = total) ends the line.
  void Show(std::uint64_t done, std::uint64_t total);

 private:
  std::ostream& terminal_;
  std::string unit_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace gep::lab
