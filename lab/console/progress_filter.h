#pragma once
// The console of gep-lab run: passes on everything the run writes (open failures,
// memory errors) and shows its per-generation progress lines gep-lab's way: with the
// total ("Gen. N: 812 of 1000000"), on a terminal with the time left at most, and a
// generation 0 drawn again (nothing of it scored) shown once, with a count of the draws
// at 10, 100, 1000 ... draws instead of a line per draw. A quiet console drops the
// progress lines and still counts them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace gep::lab {

struct RunProgress {
  using Clock = std::chrono::steady_clock;

  bool show = true;             // the progress lines are shown at all
  std::int32_t generations = 0;  // the run's generation limit, shown as the total
  bool timeLeft = false;        // each line also says the time left, once it can be told
  std::function<Clock::time_point()> now = Clock::now;
};

class ProgressLineFilter : public std::streambuf {
 public:
  // Drops every progress line.
  explicit ProgressLineFilter(std::ostream& target);
  ProgressLineFilter(std::ostream& target, RunProgress progress);
  ~ProgressLineFilter() override;

  // How many times generation 0 was drawn: one progress line "Gen. N: 0" each.
  std::int64_t InitialDraws() const { return initialDraws_; }
  // The highest generation of a progress line so far; -1 before the first.
  std::int32_t LastGeneration() const { return lastGeneration_; }
  // The best fitness of the generation just evaluated: on a terminal the progress lines
  // after it show it.
  void NoteBestFitness(double fitness) { bestFitness_ = fitness; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  // Passes on the pending text unless it is, or may still become, a progress line.
  void Release(bool lineComplete);
  // Counts a whole progress line and shows it as gep-lab shows it, if at all.
  void ShowProgress(const std::string& line);

  std::ostream& target_;
  RunProgress progress_;
  RunProgress::Clock::time_point start_;
  std::string pending_;
  std::int64_t initialDraws_ = 0;
  std::int32_t lastGeneration_ = -1;
  std::optional<double> bestFitness_;
};

}  // namespace gep::lab
