#pragma once
// The header of a report read back into the settings of its run: the fitness cases,
// the function and terminal set, every size, rate and element length, the selection
// range, the precision and the maximum fitness. The header must follow the layout the
// report writer writes (report/header_layout.h) and must agree with itself (gene length = head + tail for
// the set, chromosome length = genes x gene length, maximum fitness = selection range x
// cases, ...), and its settings must be ones a run can have.

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <string_view>

#include "genome/setting_table.h"
#include "genome/settings.h"
#include "report/header_layout.h"

namespace gep::lab {

// A header line that breaks the layout or the header's agreement, and why.
class HeaderDamage : public std::runtime_error {
 public:
  HeaderDamage(std::size_t line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Numbers in the header are written with 6 significant digits, so a value with more
// digits is known only to those. Where gep's own value is written the same, that value
// is taken (the mutation rate 2/91 is written 0.021978): gep's reports read back as
// exactly gep's settings.
class ReportHeaderReader {
 public:
  // Takes the next line of the header (its first is "Fitness cases: ") with its number
  // in the file. Returns true once the header's closing empty line is read. Throws
  // HeaderDamage at the first line that breaks the layout or disagrees with the lines
  // before it, and at the closing line for settings no run can have.
  bool Read(std::string_view line, std::size_t number);

  // The settings read so far; complete once Read returned true.
  const Settings& settings() const { return settings_; }
  // The data the header lists: each terminal's values, named by its column (by the
  // terminal's letter for one variable, whose report names no column), and the targets.
  const DataSet& data() const { return data_; }
  // The rows the header lists as held out of the run, with the columns of data(); none
  // for a header without them.
  const DataSet& heldOut() const { return heldOut_; }

 private:
  void ReadSetting(const SettingEntry& entry, std::string_view line, std::size_t number);
  void ReadDerived(const DerivedLine& derived, std::string_view line, std::size_t number);
  void ReadTerminal(std::string_view line, std::size_t number);
  void ReadTerminals(std::string_view line, std::size_t number);
  bool ReadColumn(std::string_view line, std::size_t number);
  void ReadCase(std::string_view line, std::size_t number, DataSet& rows);
  bool ReadHeldOut(std::string_view line, std::size_t number);
  void ReadSet(std::string_view line, std::size_t number);
  void CheckRunnable(std::size_t closingLine) const;

  std::size_t next_ = 0;  // the line of the header layout read next
  std::size_t columnsNamed_ = 0;  // the "column" lines read, for data of several variables
  bool constantTerminal_ = false;  // the set ends in the constant terminal
  Settings settings_;
  DataSet data_ = OneVariableData("a", {}, "y", {});
  DataSet heldOut_;
  bool inHeldOut_ = false;  // the held-out rows' label is read, their blank line is not
  // The first row whose target is 0: damage only for the relative error, whose line comes
  // after the rows, so it is told when the header is closed.
  std::optional<std::pair<std::size_t, std::string>> zeroTarget_;
  // The line each setting was read from, by the name a settings problem gives it.
  std::map<std::string, std::size_t> lineOf_;
};

}  // namespace gep::lab
