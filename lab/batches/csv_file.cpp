/*
 * Writes the per-seed CSV through a raw file descriptor, keeping rows in a string stream until
 * Flush. wholeRowsLength_ counts the bytes known to be written in full, so a failed write can be
 * truncated back to them. The constructor flushes the header, Add only buffers, and FlushIfDue and
 * Close write.
 */
#include "lab/batches/csv_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "lab/batches/batch_summary.h"
#include "lab/text/file_descriptor.h"

namespace gep::lab {

CsvFile::CsvFile(std::string path) : path_(std::move(path)) {
  // The 0666 mode is narrowed by the process umask.
  descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor_ < 0) Fail(errno);
  WriteCsvHeader(pending_);
  Flush();
}

CsvFile::~CsvFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void CsvFile::Add(const SeedResult& result) {
  WriteCsvRow(result, pending_);
  ++rowsPending_;
}

void CsvFile::FlushIfDue(Clock::time_point now) {
  if (now - lastFlush_ >= FlushInterval) Flush();
}

void CsvFile::Close() {
  Flush();
  const int descriptor = std::exchange(descriptor_, -1);
  // descriptor_ is set to -1 before close, so the destructor does not close it a second time, even
  // when close fails.
  if (::close(descriptor) != 0) Fail(errno);
}

void CsvFile::Flush() {
  lastFlush_ = Clock::now();
  const std::string rows = pending_.str();
  pending_.str({});
  const std::uint64_t rowCount = std::exchange(rowsPending_, 0);
  if (const int error = WriteFully(descriptor_, rows); error != 0) {
    // Whatever part of the rows reached the file goes again: it ends at its last whole row.
    if (::ftruncate(descriptor_, wholeRowsLength_) == 0) ::lseek(descriptor_, wholeRowsLength_, SEEK_SET);
    Fail(error);
  }
  wholeRowsLength_ += static_cast<off_t>(rows.size());
  rowsWritten_ += rowCount;
}

void CsvFile::Fail(int error) const {
  throw CsvFileError("cannot write " + path_ + ": " + std::strerror(error));
}

}  // namespace gep::lab
