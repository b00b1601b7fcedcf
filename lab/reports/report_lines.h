#pragma once
// A stretch of a report's lines as text, read again from the file once the parser has
// told where a run lies.

#include <cstddef>
#include <filesystem>
#include <string>

#include "lab/reports/bounded_line_reader.h"

namespace gep::lab {

// Lines `first` ... `last` (counted from 1) of the input, each ended by "\n" (a line
// ended by "\r\n" too); nothing when `first` is 0 or above `last`. Throws
// LineTooLongError for a longer line than a report has, within the stretch or before.
std::string LinesOf(BoundedLineReader::Source source, std::size_t first, std::size_t last);

// The same lines of a file; throws ReportFileError when it cannot be opened or read.
std::string LinesOfFile(const std::filesystem::path& path, std::size_t first, std::size_t last);

}  // namespace gep::lab
