#include "lab/console/progress_filter.h"

#include <string_view>

#include "report/report_texts.h"

namespace gep::lab {

ProgressLineFilter::~ProgressLineFilter() { Release(true); }

ProgressLineFilter::int_type ProgressLineFilter::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  pending_.push_back(traits_type::to_char_type(ch));
  if (pending_.back() == '\n') Release(true);
  return ch;
}

int ProgressLineFilter::sync() {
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
    if (lineComplete) pending_.clear();
    return;
  }
  if (mayBecomeProgress) return;
  target_ << text;
  pending_.clear();
}

}  // namespace gep::lab
