// The report header read back with the layout it is written with: each setting of the
// setting table comes back as the run had it, a damaged value is damage at its own line,
// and the longest lists a settings file may give still make a report that show reads.
// The tests walk the setting table and the layout, so a new setting is covered as soon
// as it has its entry and its place.

#include "lab/reports/report_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genome/run_setup.h"
#include "genome/setting_table.h"
#include "lab_process.h"
#include "report/header_layout.h"
#include "report/report_writer.h"

namespace {

using gep::FieldOf;
using gep::SettingEntry;
using gep::SettingKind;
using gep::lab::HeaderDamage;
using gep::testing::RunLab;
using gep::testing::TempDir;

gep::RunSetup GepSetup() {
  gep::RunSetup setup;
  setup.data = gep::GepFitnessCases();
  return setup;
}

// gep's setup with the value of `entry` changed to another one a run can have, written
// in full by the header's 6 significant digits.
gep::RunSetup WithOtherValue(const SettingEntry& entry) {
  gep::RunSetup setup = GepSetup();
  gep::Settings& s = setup.settings;
  switch (entry.kind) {
    case SettingKind::WholeNumber:
      FieldOf<std::int32_t>(s, entry) += 1;
      break;
    case SettingKind::Number:
      FieldOf<double>(s, entry) += 0.5;
      break;
    case SettingKind::Rate: {
      double& rate = FieldOf<double>(s, entry);
      rate = rate == 0.25 ? 0.5 : 0.25;
      break;
    }
    case SettingKind::FunctionSymbols:
      FieldOf<std::string>(s, entry) = "+Q";
      break;
    case SettingKind::Letter:
      FieldOf<char>(s, entry) = 'x';
      setup.data.variableNames[0] = "x";  // the terminal names the variable
      break;
    case SettingKind::Lengths:
      FieldOf<std::vector<std::int32_t>>(s, entry).push_back(2);
      break;
    case SettingKind::Generator:
      FieldOf<gep::GeneratorKind>(s, entry) = gep::GeneratorKind::LongPeriod;
      break;
    case SettingKind::NumberRange:
      FieldOf<std::array<double, 2>>(s, entry) = {-0.25, 7.5};
      break;
    case SettingKind::Flag:
      FieldOf<bool>(s, entry) = !FieldOf<bool>(s, entry);
      break;
    case SettingKind::Choice:
      FieldOf<std::string>(s, entry) = std::string(entry.choices[1]);
      break;
    case SettingKind::Data:
      setup.data.variables[0].push_back(0.5);
      setup.data.targets.push_back(2.5);
      break;
    case SettingKind::HeldOutData:
      setup.heldOut = gep::OneVariableData("a", {0.25, 3}, "y", {-1.5, 7});
      break;
  }
  // A setting of the constants has its line only in the header of a run that has them.
  if (entry.onlyWithConstants) s.constants = 1;
  return setup;
}

std::string Header(const gep::RunSetup& setup) {
  std::ostringstream out;
  gep::ReportWriter(setup.settings, &out, nullptr).WriteReportHeader(setup.data, setup.heldOut);
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The header's lines read in order; the reader must end at the last one.
gep::RunSetup ReadBack(const std::vector<std::string>& lines) {
  gep::lab::ReportHeaderReader reader;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool complete = reader.Read(lines[i], i + 1);
    EXPECT_EQ(complete, i + 1 == lines.size()) << "line " << i + 1 << ": " << lines[i];
  }
  return {reader.settings(), reader.data(), reader.heldOut()};
}

TEST(ReportHeaderReadTest, GepsHeaderReadsBackAsGepsSettings) {
  EXPECT_EQ(ReadBack(Lines(Header(GepSetup()))), GepSetup());
}

TEST(ReportHeaderReadTest, EachSettingReadsBackAsTheRunHadIt) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    // The holdout and its seed reach a report as the rows they hold out (test_cases here).
    if (gep::ChoosesHeldOutRows(entry)) continue;
    const gep::RunSetup changed = WithOtherValue(entry);
    ASSERT_NE(changed, GepSetup()) << entry.key;
    ASSERT_TRUE(gep::ValidateSettings(changed.settings, changed.data).empty()) << entry.key;
    const std::string header = Header(changed);
    ASSERT_NE(header, Header(GepSetup())) << entry.key;
    try {
      EXPECT_EQ(ReadBack(Lines(header)), changed) << entry.key << "\n" << header;
    } catch (const HeaderDamage& damage) {
      ADD_FAILURE() << entry.key << ": line " << damage.line() << ": " << damage.what();
    }
  }
}

// The line of a labelled setting in gep's header, from 1.
std::size_t LineOfLabel(const std::vector<std::string>& lines, std::string_view label) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(label)) return i + 1;
  }
  return 0;
}

// Each labelled setting's line, damaged three ways: damage at its own line that names
// the damaged value as the label names it, or the label the line lacks.
TEST(ReportHeaderReadTest, ADamagedSettingLineIsDamageAtItsLine) {
  // Settings left out at gep's value are given another, so that every one has its line.
  gep::RunSetup everyLine = GepSetup();
  everyLine.settings.generator = gep::GeneratorKind::LongPeriod;
  everyLine.settings.constants = 2;
  everyLine.settings.constantFitting = "linear-scaling";
  everyLine.settings.fittedChromosomes = 2;
  everyLine.settings.maxEvaluations = 1000;
  everyLine.settings.timeLimit = 5;
  everyLine.settings.selection = "tournament";
  everyLine.settings.tournamentSize = 4;
  const std::vector<std::string> good = Lines(Header(everyLine));
  for (const gep::HeaderLine& layoutLine : gep::ReportHeaderLayout()) {
    if (layoutLine.kind != gep::HeaderLineKind::Setting) continue;
    const SettingEntry& entry = *gep::FindSetting(layoutLine.text);
    const std::size_t number = LineOfLabel(good, entry.headerLabel);
    ASSERT_GT(number, 0u) << entry.key;
    const std::string name = gep::NameOfLabel(entry.headerLabel);
    struct Damage {
      std::string line;
      std::string reason;
    };
    const std::string label(entry.headerLabel);
    const std::string unit(entry.headerUnit);
    const Damage damages[] = {
        {label + "x1" + unit, "the " + name + " \"x1\" is not a"},
        {label + "1 2" + unit, "the " + name + " \"1 2\" is not a"},
        // A setting that may be left out takes an unlabelled line for the next one.
        {"Nothing: 1", (entry.writtenAtGepsValue || entry.alwaysInHeader) && !entry.onlyWithConstants
                           ? "expected \"" + label + "\" in the report header, found \"Nothing: 1\""
                           : "found \"Nothing: 1\""},
    };
    for (const Damage& damage : damages) {
      std::vector<std::string> lines = good;
      lines[number - 1] = damage.line;
      try {
        ReadBack(lines);
        ADD_FAILURE() << entry.key << ": no damage for " << damage.line;
      } catch (const HeaderDamage& found) {
        EXPECT_EQ(found.line(), number) << entry.key << ": " << found.what();
        EXPECT_NE(std::string(found.what()).find(damage.reason), std::string::npos)
            << entry.key << ": " << found.what() << "\nexpected: " << damage.reason;
      }
    }
  }
}

// Element lengths are the only settings a file may make long. The longest lists it may
// give (1000 lengths, each of the widest whole number while no operator uses it) make a
// report whose header show reads; one length more is refused before any run.
std::string LengthsFile(std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? "" : ", ") + std::string("-2147483648");
  return "generations = 3\nis_transposition_rate = 0\nris_transposition_rate = 0\n"
         "is_element_lengths = [" + list + "]\nris_element_lengths = [" + list + "]\n";
}

TEST(ReportHeaderReadTest, TheLongestListsASettingsFileMayGiveMakeAReportShowReads) {
  const TempDir dir;
  std::ofstream(dir / "longest.toml") << LengthsFile(1000);
  const auto run = RunLab({"run", "--seed", "7", "--report", "r.txt", "--settings", "longest.toml", "--quiet"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> report = Lines(gep::testing::ReadFile(dir / "r.txt"));
  const std::size_t line = LineOfLabel(report, "Lengths of IS elements: ");
  ASSERT_GT(line, 0u);
  EXPECT_EQ(report[line - 1].size(), std::string("Lengths of IS elements: ").size() + 1000 * 13 - 2);
  const auto shown = RunLab({"show", "r.txt"}, dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");

  std::ofstream(dir / "longer.toml") << LengthsFile(1001);
  const auto refused = RunLab({"run", "--seed", "7", "--report", "r2.txt", "--settings", "longer.toml"}, dir);
  EXPECT_EQ(refused.status, 2);
  const std::string start = "[-2147483648, -2147483648, -2147483648, -2147483648, -2147483648, -2147483648, "
                            "-2147483648, -2147483648, -2147483648, -2147483648, ... 1001 lengths]";
  EXPECT_EQ(refused.err, "longer.toml:4: is_element_lengths = " + start +
                             ": at most 1000 lengths (as many as the longest head)\n"
                             "longer.toml:5: ris_element_lengths = " + start +
                             ": at most 1000 lengths (as many as the longest head)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "r2.txt"));
}

}  // namespace

namespace {

// A run with constants ends its set in '?' and lists the constants' settings; the
// header reads back as its settings, and a set that disagrees with the constants per
// gene is damage at the set's line.
TEST(ReportHeaderReadTest, TheConstantTerminalAndTheConstantsPerGeneAgree) {
  gep::RunSetup constants = GepSetup();
  constants.settings.functions = "+-*/@";
  constants.settings.constants = 4;
  constants.settings.constantRange = {-2.0, 3.5};
  constants.settings.wholeConstants = true;
  const std::vector<std::string> lines = Lines(Header(constants));
  const std::size_t set = LineOfLabel(lines, "+  -  *  /  a  @  ?  ");
  ASSERT_GT(set, 0u) << Header(constants);
  EXPECT_GT(LineOfLabel(lines, "Constants per gene: 4"), 0u);
  EXPECT_GT(LineOfLabel(lines, "Constant range: [-2, 3.5]"), 0u);
  EXPECT_GT(LineOfLabel(lines, "Whole constants: yes"), 0u);
  EXPECT_EQ(ReadBack(lines), constants);

  std::vector<std::string> noConstantTerminal = lines;
  noConstantTerminal[set - 1] = "+  -  *  /  a  @  ";
  std::vector<std::string> noConstants = lines;
  noConstants.erase(noConstants.begin() + static_cast<std::ptrdiff_t>(LineOfLabel(lines, "Constants per gene: ") - 1));
  for (const auto& [damaged, reason] :
       {std::pair{noConstantTerminal, "the header lists constants per gene but the set does not end in the constant "
                                      "terminal ?"},
        std::pair{noConstants, "the set ends in the constant terminal ? but the header lists no constants per gene"}}) {
    try {
      gep::lab::ReportHeaderReader reader;
      for (std::size_t i = 0; i < damaged.size(); ++i) reader.Read(damaged[i], i + 1);
      ADD_FAILURE() << "no damage for " << reason;
    } catch (const HeaderDamage& found) {
      EXPECT_EQ(found.line(), set);
      EXPECT_EQ(std::string(found.what()), reason);
    }
  }
}

}  // namespace
