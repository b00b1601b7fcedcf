#pragma once
// Lines from a byte source, read piece by piece into a buffer of fixed size: memory
// stays bounded whatever the input holds, and a line longer than allowed is refused as
// soon as it is seen, so that an endless line ends the reading at once.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace gep::lab {

class LineTooLongError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BoundedLineReader {
 public:
  // Fills `room` bytes at most from `into` on and returns how many, 0 at the end of the
  // input; reports a read error by throwing.
  using Source = std::function<std::size_t(char* into, std::size_t room)>;

  struct Line {
    std::string_view text;  // without its line end; valid until the next call of Next
    bool hasLineEnd = true;  // false for a last line that the input cuts off
  };

  BoundedLineReader(Source source, std::size_t maxLineLength);

  // The next line, or nothing at the end of the input. Throws LineTooLongError for a
  // line of more than maxLineLength bytes.
  std::optional<Line> Next();

 private:
  bool ReadMore();

  Source source_;
  std::size_t maxLineLength_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool inputEnded_ = false;
};

// A source that reads a file descriptor; a read error throws std::system_error.
BoundedLineReader::Source DescriptorSource(int descriptor);

// A source that hands out the bytes of `bytes`, which must outlive it.
BoundedLineReader::Source BytesSource(std::string_view bytes);

}  // namespace gep::lab
