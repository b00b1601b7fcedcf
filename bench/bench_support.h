#pragma once
// Shared material of the benchmarks: temporary files, the reference population and
// the reference report, and the plain line-by-line writer that is the floor of a run.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace gep::bench {

// The seed of the reference run: it lists all 100 generations, the longest report.
inline constexpr std::uint32_t ReferenceSeed = 1;

// A file name in the temporary folder, unique to this process; the file is removed
// when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& stem);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string name() const { return path_.string(); }
  void Remove() const;

 private:
  std::filesystem::path path_;
};

// The population of generation k of the reference run in both forms, as its
// evaluation saw it (read back from the run's listing of generation k). Generation 0
// is the random population; later ones are made of copies of a few good genes.
struct Population {
  std::vector<std::int32_t> numeric;
  std::vector<char> symbolic;
};
const Population& ReferencePopulation(std::int32_t k);

// The lines of one whole reference run's report (without their line ends).
const std::vector<std::string>& ReferenceReportLines();

// The 52 lines of generation k's listing within the reference report.
std::span<const std::string> ReferenceListingLines(std::int32_t k);

// Writes every line followed by a line end and a flush, as the report writer does.
void WriteLinesFlushed(std::ostream& out, std::span<const std::string> lines);

// The CPU time that this thread has used so far, user and system, in nanoseconds.
double ThreadCpuNanoseconds();

}  // namespace gep::bench
