#include "app/report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace gep {
namespace {

int OpenForAppending(const std::string& fileName) {
  int descriptor;
  do {
    descriptor = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// flock belongs to this descriptor's open file: the population generator's own open and
// close of the same file leaves it in place. Any failure other than an interruption
// (no lock support on this file system) is passed over: the run goes on unlocked.
void WaitForExclusiveLock(int descriptor) {
  while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace

ReportFileBuffer::~ReportFileBuffer() { Close(); }

bool ReportFileBuffer::Open(const std::string& fileName) {
  descriptor_ = OpenForAppending(fileName);
  if (descriptor_ < 0) return false;
  WaitForExclusiveLock(descriptor_);
  struct stat status {};
  if (::fstat(descriptor_, &status) == 0) {
    regularFile_ = S_ISREG(status.st_mode);
    writtenLength_ = completeLength_ = regularFile_ ? status.st_size : 0;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

bool ReportFileBuffer::Close() {
  if (descriptor_ < 0) return !writeFailed_;
  WriteBuffered();
  if (::close(descriptor_) != 0 && errno != EINTR) writeFailed_ = true;
  descriptor_ = -1;
  setp(nullptr, nullptr);
  return !writeFailed_;
}

ReportFileBuffer::int_type ReportFileBuffer::overflow(int_type ch) {
  if (!WriteBuffered()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int ReportFileBuffer::sync() { return WriteBuffered() ? 0 : -1; }

bool ReportFileBuffer::WriteBuffered() {
  if (descriptor_ < 0 || writeFailed_) return false;
  const bool written = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  if (written) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  } else {
    setp(nullptr, nullptr);  // everything after a failed write is discarded
  }
  return written;
}

bool ReportFileBuffer::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(descriptor_, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      writeFailed_ = true;
      CutBackToLastCompleteLine();
      return false;
    }
    const auto written = static_cast<std::size_t>(count);
    const auto lastLineEnd = std::string_view(data, written).rfind('\n');
    if (lastLineEnd != std::string_view::npos) completeLength_ = writtenLength_ + static_cast<off_t>(lastLineEnd + 1);
    writtenLength_ += count;
    data += written;
    size -= written;
  }
  return true;
}

// Only a regular file that holds exactly what this run wrote is cut: the start of a
// line that another writer had left unfinished, or bytes that arrived from elsewhere,
// stay as they are.
void ReportFileBuffer::CutBackToLastCompleteLine() {
  if (!regularFile_ || writtenLength_ == completeLength_) return;
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0 || status.st_size != writtenLength_) return;
  if (::ftruncate(descriptor_, completeLength_) == 0) writtenLength_ = completeLength_;
}

}  // namespace gep
