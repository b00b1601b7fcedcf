/*
 * Reads lines first to last of a report again, counting from 1 and dropping the carriage return of
 * a DOS line end; the file form opens a descriptor, reads through it and closes it on every path.
 */
#include "lab/reports/report_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "lab/reports/report_parser.h"

namespace gep::lab {

std::string LinesOf(BoundedLineReader::Source source, std::size_t first, std::size_t last) {
  std::string text;
  if (first == 0 || first > last) return text;
  BoundedLineReader reader(std::move(source), MaxReportLineLength);
  std::size_t number = 0;
  while (number < last) {
    const auto line = reader.Next();
    if (!line) break;
    // Lines before first are still read and counted, so an over-long line among them throws too.
    if (++number < first) continue;
    std::string_view content = line->text;
    if (line->hasLineEnd && content.ends_with('\r')) content.remove_suffix(1);  // DOS line ends
    text.append(content);
    // A last line without its line end is kept, with no newline added.
    if (line->hasLineEnd) text += '\n';
  }
  return text;
}

std::string LinesOfFile(const std::filesystem::path& path, std::size_t first, std::size_t last) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw ReportFileError(std::string("cannot open the file: ") + std::strerror(errno));
  // A read error becomes ReportFileError; anything else, such as LineTooLongError, passes on
  // unchanged once the descriptor is closed.
  try {
    std::string text = LinesOf(DescriptorSource(descriptor), first, last);
    ::close(descriptor);
    return text;
  } catch (const std::system_error& error) {
    ::close(descriptor);
    throw ReportFileError(std::string("cannot read the file: ") + error.code().message());
  } catch (...) {
    ::close(descriptor);
    throw;
  }
}

}  // namespace gep::lab
