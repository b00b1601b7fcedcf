#pragma once
// The per-seed CSV file of a batch. It is created (or emptied) and its header written
// at once, so that a path that cannot be written is known before any run. Rows are
// gathered and written in whole lines, at most a second after they were added, so the
// file always ends at the end of a row: a write that fails (a full disk, a size limit)
// is cut back to the rows written before it.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "lab/batches/seed_result.h"

namespace gep::lab {

// A CSV file that cannot be created or written; the message names it and gives the
// system's reason.
class CsvFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CsvFile {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto FlushInterval = std::chrono::seconds(1);

  // Creates or empties `path` and writes the header; throws CsvFileError.
  explicit CsvFile(std::string path);
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  void Add(const SeedResult& result);
  // Writes the gathered rows when the last write is FlushInterval ago; throws CsvFileError.
  void FlushIfDue(Clock::time_point now = Clock::now());
  // Writes the gathered rows and closes the file; throws CsvFileError.
  void Close();
  // How many rows the file holds in full: after a failed write, the rows before it.
  std::uint64_t RowsWritten() const { return rowsWritten_; }

 private:
  void Flush();
  [[noreturn]] void Fail(int error) const;

  std::string path_;
  int descriptor_ = -1;
  std::ostringstream pending_;
  std::uint64_t rowsPending_ = 0;
  std::uint64_t rowsWritten_ = 0;
  off_t wholeRowsLength_ = 0;  // bytes of the header and the rows written in full
  Clock::time_point lastFlush_;
};

}  // namespace gep::lab
