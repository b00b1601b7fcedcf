// The header layout: every setting of the setting table has exactly one place in it, on
// a labelled line of its own or on the line the layout gives its kind, so a new setting
// cannot be left out of the header or written twice.

#include "report/header_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "genome/setting_table.h"

namespace {

using gep::HeaderLine;
using gep::HeaderLineKind;
using gep::SettingEntry;
using gep::SettingKind;

// The kinds a labelled line writes and reads: whole numbers, numbers, lengths, the
// generator's name, a range of numbers and a yes or no.
bool OnALabelledLine(SettingKind kind) {
  return kind == SettingKind::WholeNumber || kind == SettingKind::Number || kind == SettingKind::Rate ||
         kind == SettingKind::Lengths || kind == SettingKind::Generator || kind == SettingKind::NumberRange ||
         kind == SettingKind::Flag || kind == SettingKind::Choice;
}

TEST(HeaderLayoutTest, EverySettingHasExactlyOnePlace) {
  std::map<std::string_view, int> places;
  for (const HeaderLine& line : gep::ReportHeaderLayout()) {
    switch (line.kind) {
      case HeaderLineKind::Text:
      case HeaderLineKind::Derived:
        break;
      case HeaderLineKind::Columns:
        // The names of the data's columns: lines of the fitness cases, whose place is their list.
        ASSERT_NE(gep::FindSetting(line.text), nullptr) << line.text;
        EXPECT_EQ(gep::FindSetting(line.text)->kind, SettingKind::Data);
        break;
      case HeaderLineKind::HeldOutCases:
        // The rows held out of a run: the place of the test cases, and of the holdout and
        // its seed, which choose them.
        ASSERT_NE(gep::FindSetting(line.text), nullptr) << line.text;
        EXPECT_EQ(gep::FindSetting(line.text)->kind, SettingKind::HeldOutData);
        for (const SettingEntry& entry : gep::SettingTable()) {
          if (entry.kind == SettingKind::HeldOutData || gep::ChoosesHeldOutRows(entry)) ++places[entry.key];
        }
        break;
      case HeaderLineKind::Setting:
      case HeaderLineKind::Terminal:
      case HeaderLineKind::Cases:
      case HeaderLineKind::SymbolSet: {
        const SettingEntry* entry = gep::FindSetting(line.text);
        ASSERT_NE(entry, nullptr) << line.text;
        ++places[entry->key];
        // A labelled line for the kinds it can hold, the kind's own line for the others.
        EXPECT_EQ(line.kind == HeaderLineKind::Setting, OnALabelledLine(entry->kind)) << entry->key;
        EXPECT_EQ(line.kind == HeaderLineKind::Setting, !entry->headerLabel.empty()) << entry->key;
        EXPECT_EQ(line.kind == HeaderLineKind::Terminal, entry->kind == SettingKind::Letter) << entry->key;
        EXPECT_EQ(line.kind == HeaderLineKind::Cases, entry->kind == SettingKind::Data) << entry->key;
        EXPECT_EQ(line.kind == HeaderLineKind::SymbolSet, entry->kind == SettingKind::FunctionSymbols)
            << entry->key;
        break;
      }
    }
  }
  for (const SettingEntry& entry : gep::SettingTable()) EXPECT_EQ(places[entry.key], 1) << entry.key;
}

// Labels tell the lines apart: each ends in ": " and none begins another, so a line read
// as one label cannot be another's.
TEST(HeaderLayoutTest, LabelsAreDistinctAndEndInAColon) {
  std::vector<std::string_view> labels;
  for (const HeaderLine& line : gep::ReportHeaderLayout()) {
    if (line.kind == HeaderLineKind::Setting) labels.push_back(gep::FindSetting(line.text)->headerLabel);
    if (line.kind == HeaderLineKind::Derived) labels.push_back(line.derived->label);
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_TRUE(labels[i].ends_with(": ")) << labels[i];
    for (std::size_t j = 0; j < labels.size(); ++j) {
      if (j != i) {
        EXPECT_FALSE(labels[j].starts_with(labels[i])) << labels[i] << " / " << labels[j];
      }
    }
  }
}

// The header ends in an empty line after its last setting: a reader knows it is complete.
TEST(HeaderLayoutTest, EndsInAnEmptyLine) {
  const auto layout = gep::ReportHeaderLayout();
  ASSERT_FALSE(layout.empty());
  EXPECT_EQ(layout.back().kind, HeaderLineKind::Text);
  EXPECT_EQ(layout.back().text, "");
}

TEST(HeaderLayoutTest, ALabelNamesItsValueInLowerCaseUnlessAnAcronym) {
  EXPECT_EQ(gep::NameOfLabel("Population size: "), "population size");
  EXPECT_EQ(gep::NameOfLabel("Number of fitness cases: "), "number of fitness cases");
  EXPECT_EQ(gep::NameOfLabel("IS transposition rate: "), "IS transposition rate");
  EXPECT_EQ(gep::NameOfLabel("Lengths of RIS elements: "), "lengths of RIS elements");
}

}  // namespace
