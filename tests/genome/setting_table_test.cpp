// The setting table: its keys and fields, and the own rule of each setting as
// ValidateSettings applies it. The tests walk the table, so a new setting with a rule
// is covered as soon as it has its entry.

#include "genome/setting_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gep::FieldOf;
using gep::SettingEntry;
using gep::SettingRule;
using gep::Settings;
using gep::SettingsProblem;

TEST(SettingTable, KeysAndFieldsAreEachNamedOnce) {
  std::set<std::string_view> keys;
  for (const SettingEntry& entry : gep::SettingTable()) {
    EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    // Two entries of one field would hold the same variant alternative and member.
    for (const SettingEntry& other : gep::SettingTable()) {
      if (&other != &entry) {
        EXPECT_FALSE(other.field == entry.field) << entry.key << " and " << other.key;
      }
    }
    EXPECT_EQ(gep::FindSetting(entry.key), &entry);
  }
  EXPECT_EQ(gep::FindSetting("no_such_setting"), nullptr);
}

TEST(SettingTable, TheDefaultsKeepEveryOwnRule) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    EXPECT_EQ(gep::ProblemsOfOwnRule(entry, Settings{}), std::vector<SettingsProblem>{}) << entry.key;
  }
}

// Values just outside what the rule allows.
std::vector<Settings> BreakingValues(const SettingEntry& entry) {
  std::vector<Settings> values;
  const auto with = [&](auto change) {
    Settings s;
    change(s);
    values.push_back(s);
  };
  switch (entry.rule) {
    case SettingRule::OnlyWithOthers:
      break;
    case SettingRule::WholeRange:
      with([&](Settings& s) { FieldOf<std::int32_t>(s, entry) = entry.least - 1; });
      with([&](Settings& s) { FieldOf<std::int32_t>(s, entry) = entry.most + 1; });
      break;
    case SettingRule::RateFromZeroToOne:
      with([&](Settings& s) { FieldOf<double>(s, entry) = -0.01; });
      with([&](Settings& s) { FieldOf<double>(s, entry) = 1.01; });
      with([&](Settings& s) { FieldOf<double>(s, entry) = std::nan(""); });
      break;
    case SettingRule::PositivePerCent:
      with([&](Settings& s) { FieldOf<double>(s, entry) = 0.0; });
      with([&](Settings& s) { FieldOf<double>(s, entry) = std::numeric_limits<double>::infinity(); });
      break;
    case SettingRule::BelowSelectionRange:
      with([&](Settings& s) { FieldOf<double>(s, entry) = -0.5; });
      with([&](Settings& s) { FieldOf<double>(s, entry) = s.selectionRange; });
      break;
    case SettingRule::LowerCaseLetter:
      with([&](Settings& s) { FieldOf<char>(s, entry) = 'B'; });
      with([&](Settings& s) { FieldOf<char>(s, entry) = '{'; });
      break;
    case SettingRule::DifferentKnownFunctions:
      with([&](Settings& s) { FieldOf<std::string>(s, entry) = ""; });
      with([&](Settings& s) { FieldOf<std::string>(s, entry) = "++"; });
      with([&](Settings& s) { FieldOf<std::string>(s, entry) = "+x"; });
      break;
    case SettingRule::UsableFitnessCases:
      with([&](Settings& s) { FieldOf<std::vector<gep::FitnessCase>>(s, entry).clear(); });
      with([&](Settings& s) { FieldOf<std::vector<gep::FitnessCase>>(s, entry).push_back({1.0, 0.0}); });
      break;
  }
  return values;
}

// The limits themselves are allowed.
std::vector<Settings> ValuesAtTheLimits(const SettingEntry& entry) {
  std::vector<Settings> values;
  const auto with = [&](auto change) {
    Settings s;
    change(s);
    values.push_back(s);
  };
  if (entry.rule == SettingRule::WholeRange) {
    with([&](Settings& s) { FieldOf<std::int32_t>(s, entry) = entry.least; });
    with([&](Settings& s) { FieldOf<std::int32_t>(s, entry) = entry.most; });
  } else if (entry.rule == SettingRule::RateFromZeroToOne) {
    with([&](Settings& s) { FieldOf<double>(s, entry) = 0.0; });
    with([&](Settings& s) { FieldOf<double>(s, entry) = 1.0; });
  }
  return values;
}

TEST(SettingTable, ValidateSettingsTellsEveryBrokenOwnRuleUnderItsKey) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    const std::vector<Settings> breaking = BreakingValues(entry);
    EXPECT_EQ(breaking.empty(), entry.rule == SettingRule::OnlyWithOthers) << entry.key;
    for (const Settings& s : breaking) {
      const std::vector<SettingsProblem> own = gep::ProblemsOfOwnRule(entry, s);
      ASSERT_FALSE(own.empty()) << entry.key << " = " << gep::ProblemValueText(entry, s);
      for (const SettingsProblem& problem : own) {
        EXPECT_EQ(problem.setting, entry.key);
        const std::vector<SettingsProblem> all = gep::ValidateSettings(s);
        EXPECT_NE(std::find(all.begin(), all.end(), problem), all.end()) << problem.Message();
      }
    }
  }
}

TEST(SettingTable, TheLimitsOfAnOwnRuleAreAllowed) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    for (const Settings& s : ValuesAtTheLimits(entry)) {
      EXPECT_EQ(gep::ProblemsOfOwnRule(entry, s), std::vector<SettingsProblem>{})
          << entry.key << " = " << gep::ProblemValueText(entry, s);
    }
  }
}

}  // namespace
