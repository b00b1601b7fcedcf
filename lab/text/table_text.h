#pragma once
// Tables as text: columns aligned for the console, fields quoted for CSV.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gep::lab {

struct TableColumn {
  std::string header;
  bool alignRight = true;
  std::vector<std::string> cells;  // one a row
};

// The header line, then `rows` lines, columns two blanks apart, each as wide as its
// widest cell; no line ends in blanks.
void WriteAlignedColumns(const std::vector<TableColumn>& columns, std::size_t rows, std::ostream& out);

// A CSV field as RFC 4180 writes it: quoted, with quotes doubled, when it holds a
// comma, a quote or a line end.
std::string CsvField(std::string_view text);

// The fields of one CSV line as CsvField writes them (quoted fields unquoted); none for a
// line whose quotes do not close.
std::optional<std::vector<std::string>> CsvFields(std::string_view line);

}  // namespace gep::lab
