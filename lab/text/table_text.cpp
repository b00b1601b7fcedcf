/*
 * Writes tables as aligned console text and converts CSV fields in both directions.
 * WriteAlignedColumns works out every column's width from its header and cells before writing any
 * line, then writes the header and each row through one lambda. CsvFields reads back a line of
 * CsvField fields, as long as no field holds a line end.
 */
#include "lab/text/table_text.h"

#include <algorithm>

namespace gep::lab {

// Every column must hold at least `rows` cells, because cells are indexed without a check.
void WriteAlignedColumns(const std::vector<TableColumn>& columns, std::size_t rows, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const TableColumn& column : columns) {
    std::size_t width = column.header.size();
    for (const std::string& cell : column.cells) width = std::max(width, cell.size());
    widths.push_back(width);
  }
  const auto writeRow = [&](auto cellOf) {
    std::string line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string& cell = cellOf(columns[c]);
      // The width is never smaller than any of the column's cells, so the padding length cannot
      // wrap.
      const std::string padding(widths[c] - cell.size(), ' ');
      if (c > 0) line += "  ";
      line += columns[c].alignRight ? padding + cell : cell + padding;
    }
    // This drops the padding of a left-aligned or empty last cell. A line of blanks becomes empty,
    // since npos + 1 is 0.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  };
  writeRow([](const TableColumn& column) -> const std::string& { return column.header; });
  for (std::size_t r = 0; r < rows; ++r) {
    writeRow([r](const TableColumn& column) -> const std::string& { return column.cells[r]; });
  }
}

std::string CsvField(std::string_view text) {
  // For example, a"b is written as "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::optional<std::vector<std::string>> CsvFields(std::string_view line) {
  // Starting with one empty field means an empty line gives one field and "a," gives two.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (k + 1 < line.size() && line[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote outside quoting opens it even in mid-field, so x"y" reads as xy.
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

}  // namespace gep::lab
