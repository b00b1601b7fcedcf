#pragma once
// The files that gep-lab writes (--plot, --csv, the report of run): checked before any
// work starts, and never the same file as one it reads, whatever name either goes by.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gep::lab {

// An output file that must not or cannot be written; the message names the option, the
// file and the reason (the system's own where the system refused).
class OutputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OutputFile {
  std::string option;  // as given on the command line, e.g. "--plot"
  std::string path;
  bool appended = false;  // added to (a report), rather than written anew
};

// Throws OutputFileError when `output` is one of `readFiles` (same device and inode),
// would overwrite a gep report, or cannot be opened for writing (a missing folder, no
// permission, a folder). Leaves no file behind that was not there.
void CheckOutputFile(const OutputFile& output, const std::vector<std::string>& readFiles);

// Throws OutputFileError when two of `outputs` are one file, by device and inode or, for
// a file not there yet, by the path with its links resolved; the later one is named. A
// device or pipe may be several outputs.
void CheckDistinctOutputs(const std::vector<OutputFile>& outputs);

// True when `path` names the very file open on `descriptor` (same device and inode),
// whatever name either goes by: `--report /dev/stdout` with standard output a file.
bool IsFileOfDescriptor(const std::string& path, int descriptor);

// Writes `bytes` as the whole content of `output`, checking again on the opened file
// that it is none of `readFiles`. A device or pipe (/dev/null) is written, not cut back.
void WriteOutputFile(const OutputFile& output, std::string_view bytes, const std::vector<std::string>& readFiles);

}  // namespace gep::lab
