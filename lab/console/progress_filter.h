#pragma once
// A console that passes on everything the run writes except its per-generation
// progress lines, so that a quiet run still shows open failures and memory errors.

#include <ostream>
#include <streambuf>
#include <string>

namespace gep::lab {

class ProgressLineFilter : public std::streambuf {
 public:
  explicit ProgressLineFilter(std::ostream& target) : target_(target) {}
  ~ProgressLineFilter() override;

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  // Passes on the pending text unless it is, or may still become, a progress line.
  void Release(bool lineComplete);

  std::ostream& target_;
  std::string pending_;
};

}  // namespace gep::lab
