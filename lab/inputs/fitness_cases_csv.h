#pragma once
// Fitness cases from a CSV file of two numeric columns a,y: the value of the terminal
// and the target there. A header line is allowed (the first line that is neither blank
// nor a comment, when it has two fields and neither is a number); blank lines and lines
// starting with '#' are skipped; blanks around a field are allowed.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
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

// The cases of `csv`, in file order, as data of one variable: its column and the
// target's are named by the header, "a" and "y" without one; `name` is the file name that errors give.
// Throws FitnessCasesError for a bad line (the first one) or no case at all.
DataSet ParseFitnessCasesCsv(std::istream& csv, const std::string& name);

// The same for a file; one that cannot be opened is an error of line 0.
DataSet ReadFitnessCasesCsv(const std::filesystem::path& path);

}  // namespace gep::lab
