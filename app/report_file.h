#pragma once
// The report file of one run: opened for appending and created if absent, held under an
// exclusive advisory lock until it is closed, so that a second start on the same file
// waits and then appends its whole run after this one. A write that fails (a full disk,
// a file-size limit) cuts the file back to the end of its last complete line, so that
// the file stays readable and the next start appends cleanly; every later write is
// discarded, as with a failed file stream.

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <sys/types.h>

namespace gep {

class ReportFileBuffer : public std::streambuf {
 public:
  ReportFileBuffer() = default;
  ~ReportFileBuffer() override;
  ReportFileBuffer(const ReportFileBuffer&) = delete;
  ReportFileBuffer& operator=(const ReportFileBuffer&) = delete;

  // Opens `fileName` for appending and waits for the lock; false when it cannot be
  // opened. A file system without locks is written without one.
  bool Open(const std::string& fileName);
  bool IsOpen() const { return descriptor_ >= 0; }
  // Writes what is buffered, then releases the lock and the file. False when any write
  // of the run failed.
  bool Close();
  bool WriteFailed() const { return writeFailed_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool WriteBuffered();
  bool WriteAll(const char* data, std::size_t size);
  void CutBackToLastCompleteLine();

  int descriptor_ = -1;
  bool regularFile_ = false;
  bool writeFailed_ = false;
  off_t writtenLength_ = 0;   // the file's length as this run's own writes left it
  off_t completeLength_ = 0;  // the length at the end of the last complete line
  std::array<char, 8192> buffer_{};
};

}  // namespace gep
