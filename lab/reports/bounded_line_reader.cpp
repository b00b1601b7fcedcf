/*
 * Next looks for a newline in the buffered unread bytes and returns the line as a view into the
 * buffer. When there is none, ReadMore moves the unread bytes to the front and asks the source for
 * more. A line over the limit throws as soon as it is seen. DescriptorSource and BytesSource are
 * the two sources provided.
 */
#include "lab/reports/bounded_line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace gep::lab {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

}  // namespace

BoundedLineReader::BoundedLineReader(Source source, std::size_t maxLineLength)
    : source_(std::move(source)), maxLineLength_(maxLineLength), buffer_(std::max(ChunkSize, 2 * (maxLineLength + 1))) {}

std::optional<BoundedLineReader::Line> BoundedLineReader::Next() {
  for (;;) {
    const char* unread = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    if (const auto* lineEnd = static_cast<const char*>(std::memchr(unread, '\n', available))) {
      const auto length = static_cast<std::size_t>(lineEnd - unread);
      if (length > maxLineLength_) break;
      begin_ += length + 1;
      return Line{std::string_view(unread, length), true};
    }
    // With no newline among more than maxLineLength bytes, the line is already too long. For
    // example, with a limit of 10, eleven bytes without a newline throw here.
    if (available > maxLineLength_) break;
    if (!ReadMore()) {
      if (begin_ == end_) return std::nullopt;
      const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
      // The cut-off last line is returned once, with hasLineEnd false.
      begin_ = end_;
      return Line{rest, false};
    }
  }
  throw LineTooLongError("the line is longer than " + std::to_string(maxLineLength_) + " bytes");
}

// Moves the unread bytes to the front and appends what the source gives; false at the
// end of the input.
bool BoundedLineReader::ReadMore() {
  if (inputEnded_) return false;
  // Moving the bytes invalidates views from earlier lines.
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const std::size_t count = source_(buffer_.data() + end_, buffer_.size() - end_);
  if (count == 0) inputEnded_ = true;
  end_ += count;
  return count > 0;
}

BoundedLineReader::Source DescriptorSource(int descriptor) {
  return [descriptor](char* into, std::size_t room) -> std::size_t {
    for (;;) {
      const ssize_t count = ::read(descriptor, into, room);
      if (count >= 0) return static_cast<std::size_t>(count);
      // A read interrupted by a signal is retried.
      if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    }
  };
}

BoundedLineReader::Source BytesSource(std::string_view bytes) {
  return [bytes](char* into, std::size_t room) mutable -> std::size_t {
    const std::size_t count = std::min(room, bytes.size());
    if (count == 0) return 0;
    std::memcpy(into, bytes.data(), count);
    bytes.remove_prefix(count);
    return count;
  };
}

}  // namespace gep::lab
