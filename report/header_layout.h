#pragma once
// The lines of a report's header in gep's order: fixed texts and blank lines, each
// setting of the setting table that has a header label on its line, the lines derived
// from the settings and the data, and the lines of the terminal, the fitness cases and
// the function and terminal set. The report writer writes this layout and gep-lab reads
// it back, so a new setting is its entry in the setting table and its place here.

#include <span>
#include <string>
#include <string_view>

#include "genome/settings.h"

namespace gep {

enum class HeaderLineKind {
  Text,       // the line `text`; an empty text is a blank line
  Setting,    // the setting whose key is `text`: its header label, value and unit
  Derived,    // `derived`: a value that follows from the settings and the data
  Terminal,   // "terminal a     f(a)": the terminal names the variable, f(a) the target; for data of
              // several variables "terminals a b c     f(a,b,c)"
  Columns,    // "column a: NAME" a terminal, then "target: NAME", the columns of the data the
              // terminals and f stand for: for several variables, and for one named by its
              // data (NamesItsColumns)
  Cases,      // a line a fitness case: each input right-aligned in 7 columns and followed by a
              // tab, two blanks, the target
  SymbolSet,  // each function and then the terminal, each followed by two blanks
  HeldOutCases,  // only for a run with held-out rows: HeldOutCasesLine, a line a held-out row
                 // written as the fitness cases are, and a blank line
};

struct DerivedLine {
  std::string_view label;  // "Gene length: "
  bool whole;              // a whole number; else a number as the report stream writes it
  double (*value)(const Settings&, const DataSet&);
  // What the value is made of, for a line that disagrees with it: "head 6 + tail 7 for
  // the function set \"*+-/\"".
  std::string (*madeOf)(const Settings&, const DataSet&);
};

struct HeaderLine {
  HeaderLineKind kind;
  std::string_view text;  // Text: the line; Setting, Terminal, Columns, Cases, SymbolSet: the key of the setting shown
  const DerivedLine* derived = nullptr;
};

std::span<const HeaderLine> ReportHeaderLayout();

// A label as a message names its value: "Population size: " -> "population size",
// "IS transposition rate: " -> "IS transposition rate".
std::string NameOfLabel(std::string_view label);

// Whether the header names the data's columns: always for several variables; for one only
// when the data name it and its target other than an unnamed file does (the variable a or
// its terminal's letter, the target y), so that gep's header stays as it always was.
bool NamesItsColumns(const Settings& settings, const DataSet& data);

// The texts of the lines that name the columns of the data.
inline constexpr std::string_view TerminalsPrefix = "terminals ";
inline constexpr std::string_view ColumnPrefix = "column ";
inline constexpr std::string_view TargetColumnPrefix = "target: ";

}  // namespace gep
