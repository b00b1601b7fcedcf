#pragma once
// Fitness cases from a CSV file: one column a variable and one the target, one case a
// row. A file of two columns may leave out its header (the columns are then a and y): a
// header line is the first line that is neither blank nor a comment, when it has two
// fields and neither is a number. A file of more columns names them all in a header (its
// first line that is neither blank nor a comment, when any field is not a number), each
// name of letters, digits and _ starting with a letter or _, as formulas and predictions
// use them (the names of a two-column header too). The target is the last column, or the
// one a settings file names. Blank lines and lines starting with '#' are skipped; blanks
// around a field are allowed, and so are double quotes around it (a comma between them
// is the field's, as RFC 4180 has it); a UTF-8 byte-order mark before the first line is
// skipped, as the \r of a CRLF line end is.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "genome/data_set.h"

namespace gep::lab {

// A CSV file that gives no usable fitness cases: the file, the line (0 for the file as
// a whole) and what is wrong. what() is "file:line: text" ("file: text" for line 0).
class FitnessCasesError : public std::runtime_error {
 public:
  FitnessCasesError(std::string file, std::int64_t line, std::string text);

  const std::string& File() const { return file_; }
  std::int64_t Line() const { return line_; }
  const std::string& Text() const { return text_; }

 private:
  std::string file_;
  std::int64_t line_;
  std::string text_;
};

// A target name that names no column of the file: the columns it has, for the message
// of whatever named the target.
class UnknownTargetError : public std::runtime_error {
 public:
  UnknownTargetError(std::string target, std::vector<std::string> columns);
  const std::vector<std::string>& Columns() const { return columns_; }

 private:
  std::vector<std::string> columns_;
};

// The first row of a file's column that holds 0: what the message of a target of 0 quotes.
struct ZeroRow {
  std::size_t row = 0;     // from 0
  std::int64_t line = 0;   // its line in the file
  std::string text;        // the line without its surrounding blanks
};

// The columns of a CSV file as read: every column's name and values, in file order,
// before a target is chosen. Only each column's first row of 0 keeps its line and text,
// so that the columns take about the memory of their values.
struct CsvColumns {
  std::string file;
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;  // values[column][row]
  std::int64_t headerLine = 0;              // 0 without a header
  // One a column for columns read from a file (none for data at hand).
  std::vector<std::optional<ZeroRow>> firstZeros;

  std::size_t RowCount() const { return values.empty() ? 0 : values.front().size(); }
};

// The columns of `csv`; `name` is the file name that errors give. Throws
// FitnessCasesError for a bad line (the first one) or no row at all.
CsvColumns ParseCsvColumns(std::istream& csv, const std::string& name);

// The columns of rows to compute values for: the first line that is neither blank nor a
// comment names the columns (any names, each once), every later one is a row of numbers,
// one a column. No row at all is fine. Throws FitnessCasesError as ParseCsvColumns does,
// and for a file without a header.
CsvColumns ParseNamedColumns(std::istream& csv, const std::string& name);

// The same for a file; one that cannot be opened, or is larger than the memory available
// (DataSizeProblem), is an error of line 0.
CsvColumns ReadNamedColumns(const std::filesystem::path& path);

// Why a data file of `fileBytes` bytes is not read when `availableBytes` of memory are
// available (nothing known: any size is read): larger than that memory, its values could
// not be held. Empty for a file that is read.
std::string DataSizeProblem(std::uintmax_t fileBytes, std::optional<std::uint64_t> availableBytes);

// The data of the columns with `target` (empty: the last column) as the target and every
// other column a variable, in file order; the columns' values move into it. Throws
// UnknownTargetError for a target that names no column, FitnessCasesError for a row whose
// target is 0 unless `zeroTargets` allows it (any error measure but the relative error,
// which divides by the target).
DataSet DataOfColumns(CsvColumns columns, std::string_view target = {}, bool zeroTargets = false);

// The cases of `csv`, in file order (ParseCsvColumns, then DataOfColumns).
DataSet ParseFitnessCasesCsv(std::istream& csv, const std::string& name, std::string_view target = {},
                             bool zeroTargets = false);

// The same for a file; one that cannot be opened, or is larger than the memory available
// (DataSizeProblem), is an error of line 0.
DataSet ReadFitnessCasesCsv(const std::filesystem::path& path, std::string_view target = {}, bool zeroTargets = false);

// Whether `name` may name a column of a file of more than two columns: letters, digits
// and _, starting with a letter or _.
bool IsColumnName(std::string_view name);

}  // namespace gep::lab
