/*
 * A streambuf that collects gep's output and sorts it line by line. A line that starts with
 * ProgressPrefix and continues with a whole non-negative generation number is counted and
 * rewritten with the total; anything else goes to the target unchanged. Text stays in pending_
 * only while it is a progress line, or may still become one. The counts stay readable through
 * InitialDraws and LastGeneration even when nothing is shown.
 */
#include "lab/console/progress_filter.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "lab/console/progress_meter.h"
#include "report/report_texts.h"

namespace gep::lab {
namespace {

// Time left is told once the run has taken this long: earlier figures are guesses.
constexpr auto TimeLeftAfter = std::chrono::seconds(1);

// 10, 100, 1000 ...: the draws of generation 0 at which the console says how many.
bool IsPowerOfTen(std::int64_t value) {
  // Example: 1000 becomes 100, then 10, then 1, so it is true; 20 stops at 2, so it is false. Any
  // value below 10 is false.
  if (value < 10) return false;
  while (value % 10 == 0) value /= 10;
  return value == 1;
}

// A fitness with the 7 significant digits of a report's listing.
std::string FitnessText(double fitness) {
  char text[32];
  // The general format with precision 7, such as 0.8123457; the 32-character buffer holds any
  // double in that form.
  const auto end = std::to_chars(text, text + sizeof text, fitness, std::chars_format::general, 7).ptr;
  return std::string(text, end);
}

}  // namespace

ProgressLineFilter::ProgressLineFilter(std::ostream& target)
    : ProgressLineFilter(target, RunProgress{.show = false}) {}

ProgressLineFilter::ProgressLineFilter(std::ostream& target, RunProgress progress)
    : target_(target), progress_(std::move(progress)), start_(progress_.now()) {}

// Text still pending at the end is released as if its line were complete.
ProgressLineFilter::~ProgressLineFilter() { Release(true); }

ProgressLineFilter::int_type ProgressLineFilter::overflow(int_type ch) {
  // EOF is no character: nothing is stored, and not_eof reports success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  pending_.push_back(traits_type::to_char_type(ch));
  // A newline completes the line, which is sorted at once.
  if (pending_.back() == '\n') Release(true);
  return ch;
}

int ProgressLineFilter::sync() {
  // A flush passes on an incomplete line unless it may still become a progress line; text that is
  // so far only the start of ProgressPrefix stays pending.
  Release(false);
  target_.flush();
  return 0;
}

void ProgressLineFilter::Release(bool lineComplete) {
  if (pending_.empty()) return;
  const std::string_view text = pending_;
  const bool progress = text.starts_with(ProgressPrefix);
  const bool mayBecomeProgress = !lineComplete && ProgressPrefix.starts_with(text);
  if (progress) {
    if (lineComplete) {
      ShowProgress(pending_);
      pending_.clear();
    }
    return;
  }
  if (mayBecomeProgress) return;
  target_ << text;
  pending_.clear();
}

void ProgressLineFilter::ShowProgress(const std::string& line) {
  std::string_view number = line;
  number.remove_prefix(ProgressPrefix.size());
  if (number.ends_with('\n')) number.remove_suffix(1);
  std::int32_t generation = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), generation);
  // The number must fill the rest of the line, so "12 x" and "-1" are not gep's form.
  if (error != std::errc() || end != number.data() + number.size() || generation < 0) {
    if (progress_.show) target_ << line;  // not gep's form: passed on as it is
    return;
  }
  // Tested before the count rises: the first generation-0 line is an ordinary line, and the second
  // one is draw 2.
  const bool drawnAgain = generation == 0 && initialDraws_ > 0;
  if (generation == 0) ++initialDraws_;
  if (generation > lastGeneration_) lastGeneration_ = generation;
  // Repeated draws are shown only at the 10th, 100th, 1000th and so on.
  if (!progress_.show || (drawnAgain && !IsPowerOfTen(initialDraws_))) return;

  std::string shown = std::string(ProgressPrefix) + std::to_string(generation) + " of " +
                      std::to_string(progress_.generations);
  if (drawnAgain) {
    shown += ", draw " + std::to_string(initialDraws_) + " (no program of the draws before scored)";
  } else if (progress_.timeLeft && generation > 0) {
    if (bestFitness_) shown += ", best fitness " + FitnessText(*bestFitness_);
    const auto elapsed = progress_.now() - start_;
    if (elapsed >= TimeLeftAfter) {
      // Example: 50 generations in 5 s is 0.1 s each. With a limit of 1000, the 950 generations
      // left give 95 s; adding 0.5 before the cast rounds to the nearest second.
      const double perGeneration = std::chrono::duration<double>(elapsed).count() / generation;
      const auto left = std::chrono::seconds(
          static_cast<long long>(perGeneration * (progress_.generations - generation) + 0.5));
      shown += ", at most " + HumanDuration(left) + " left";
    }
  }
  target_ << shown << '\n';
  target_.flush();
}

}  // namespace gep::lab
