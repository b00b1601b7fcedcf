#pragma once
// An output buffer that makes text visible only when the stream is flushed, so a
// test can tell written-and-flushed text from text still pending.

#include <array>
#include <streambuf>
#include <string>

namespace gep::testing {

class FlushRevealingBuffer : public std::streambuf {
 public:
  FlushRevealingBuffer() { setp(pending_.data(), pending_.data() + pending_.size()); }
  const std::string& visible() const { return visible_; }

 protected:
  int sync() override {
    visible_.append(pbase(), pptr());
    setp(pending_.data(), pending_.data() + pending_.size());
    return 0;
  }
  int_type overflow(int_type ch) override {
    sync();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) sputc(traits_type::to_char_type(ch));
    return traits_type::not_eof(ch);
  }

 private:
  std::array<char, 1 << 16> pending_{};
  std::string visible_;
};

}  // namespace gep::testing
