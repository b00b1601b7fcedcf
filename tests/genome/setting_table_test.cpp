// The setting table: its keys and fields, and the own rule of each setting as
// ValidateSettings applies it. The tests walk the table, so a new setting with a rule
// is covered as soon as it has its entry.

#include "genome/run_setup.h"
#include "genome/setting_table.h"

#include <gtest/gtest.h>

#include <array>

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

// Each key must be unique, and no two entries that hold a field may hold the same one. FindSetting
// must also find every key.
TEST(SettingTable, KeysAndFieldsAreEachNamedOnce) {
  std::set<std::string_view> keys;
  for (const SettingEntry& entry : gep::SettingTable()) {
    EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    // Two entries of one field would hold the same variant alternative and member.
    for (const SettingEntry& other : gep::SettingTable()) {
      // The data entries (the cases, the test cases) hold no field of Settings.
      if (&other != &entry && !std::holds_alternative<std::monostate>(entry.field)) {
        // Comparing the variants compares both the alternative and the member it points to. Two
        // keys bound to one member would make a value settable under two names.
        EXPECT_FALSE(other.field == entry.field) << entry.key << " and " << other.key;
      }
    }
    // The address must be the table's own entry, not a copy. Other code can then compare entries
    // by pointer.
    EXPECT_EQ(gep::FindSetting(entry.key), &entry);
  }
  // An unknown key yields nullptr rather than a default entry.
  EXPECT_EQ(gep::FindSetting("no_such_setting"), nullptr);
}

// The defaults with gep's fitness cases must pass every own rule. The breaking values below start
// from those defaults, so any problem they raise comes from the one change each value makes.
TEST(SettingTable, TheDefaultsKeepEveryOwnRule) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    EXPECT_EQ(gep::ProblemsOfOwnRule(entry, Settings{}, gep::GepFitnessCases()), std::vector<SettingsProblem>{}) << entry.key;
  }
}

// Values just outside what the rule allows.
std::vector<gep::RunSetup> BreakingValues(const SettingEntry& entry) {
  // Each value is a fresh default RunSetup with one change applied. The change may touch settings,
  // data or both.
  std::vector<gep::RunSetup> values;
  // The lambda is generic so each case can pass its own small lambda.
  const auto with = [&](auto change) {
    gep::RunSetup s;
    change(s);
    values.push_back(s);
  };
  switch (entry.rule) {
    // A rule checked only together with other settings has no value that breaks it alone. The test
    // below expects an empty list for exactly this rule.
    case SettingRule::OnlyWithOthers:
      break;
    case SettingRule::OneOfChoices:
      // A name outside the choices, and the empty name.
      with([&](gep::RunSetup& r) { FieldOf<std::string>(r.settings, entry) = "none of them"; });
      with([&](gep::RunSetup& r) { FieldOf<std::string>(r.settings, entry) = ""; });
      break;
    case SettingRule::WholeRange:
      // One below the least and one above the most, the closest values outside the range.
      with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = entry.least - 1; });
      with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = entry.most + 1; });
      break;
    case SettingRule::PopulationForShape:
      // At most 100000 chromosomes; 15038 x 665 (head 47) codes are more than 10000000;
      // a head no run can have leaves the population's own bound; a chromosome of 129
      // genes of 127 codes is the longest (16383), and one of 130 genes too long.
      with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = 1; });
      // 1 and 100001 lie just outside the population's own range of 2 to 100000.
      with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = 100001; });
      with([&](gep::RunSetup& r) {
        // Head 47 gives a tail of 48 and genes of 95 codes, so 7 genes make 665 codes. 15038 x 665
        // = 10000270, just above the 10000000 bound.
        r.settings.headLength = 47;
        FieldOf<std::int32_t>(r.settings, entry) = 15038;
      });
      with([&](gep::RunSetup& r) {
        // A head of 0 is itself invalid, so the chromosome length is unknown. Even so, 100001 must
        // still be refused by the population's own bound.
        r.settings.headLength = 0;
        FieldOf<std::int32_t>(r.settings, entry) = 100001;
      });
      with([&](gep::RunSetup& r) {
        // Head 63 gives genes of 127 codes, so 129 genes make 16383 codes. 611 x 16383 = 10010013,
        // above the bound.
        r.settings.headLength = 63;
        r.settings.geneCount = 129;
        FieldOf<std::int32_t>(r.settings, entry) = 611;
      });
      with([&](gep::RunSetup& r) {
        r.settings.headLength = 63;
        // 130 genes make 16510 codes, longer than any chromosome may be. Even the smallest
        // population of 2 must be refused.
        r.settings.geneCount = 130;
        FieldOf<std::int32_t>(r.settings, entry) = 2;
      });
      break;
    case SettingRule::MostLengths:
      // One length more than the most allowed. Each length is 1, so only the count can break the
      // rule.
      with([&](gep::RunSetup& r) { FieldOf<std::vector<std::int32_t>>(r.settings, entry).assign(entry.most + 1, 1); });
      break;
    case SettingRule::RateFromZeroToOne:
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = -0.01; });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1.01; });
      // NaN is neither below 0 nor above 1 when compared, yet it must still be refused.
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = std::nan(""); });
      break;
    case SettingRule::FractionBelowOne:
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = -0.01; });
      // 1.0 is the first value outside this range, because its upper end is open.
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1.0; });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = std::nan(""); });
      break;
    case SettingRule::SecondsOrNone:
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = -0.5; });
      // One second past 366 days (31622400 seconds). Infinity and NaN must also be refused.
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 366.0 * 24 * 3600 + 1; });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = std::numeric_limits<double>::infinity(); });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = std::nan(""); });
      break;
    case SettingRule::PositivePerCent:
      // Zero is not positive. 1000000.5 is just above the 1000000 accepted in ValuesAtTheLimits,
      // and 1e306 and infinity lie far beyond it.
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.0; });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = std::numeric_limits<double>::infinity(); });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1e306; });
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1000000.5; });
      break;
    case SettingRule::BelowSelectionRange:
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = -0.5; });
      // The value equals the selection range of the same default setup. Reaching the range exactly
      // is refused even though every value below it is allowed.
      with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = r.settings.selectionRange; });
      break;
    case SettingRule::LowerCaseLetter:
      with([&](gep::RunSetup& r) { FieldOf<char>(r.settings, entry) = 'B'; });
      // 'B' is upper case, and '{' is the character right after 'z'.
      with([&](gep::RunSetup& r) { FieldOf<char>(r.settings, entry) = '{'; });
      break;
    case SettingRule::DifferentKnownFunctions:
      with([&](gep::RunSetup& r) { FieldOf<std::string>(r.settings, entry) = ""; });
      // An empty set, a repeated symbol, and a symbol outside the repertoire.
      with([&](gep::RunSetup& r) { FieldOf<std::string>(r.settings, entry) = "++"; });
      with([&](gep::RunSetup& r) { FieldOf<std::string>(r.settings, entry) = "+x"; });
      break;
    case SettingRule::UsableFitnessCases:
      // This entry holds no Settings field, so its breaking values change the data instead: no
      // cases at all, or case 3 given a target of 0.
      with([&](gep::RunSetup& r) { r.data = gep::OneVariableData("a", {}, "y", {}); });
      with([&](gep::RunSetup& r) { r.data.targets[2] = 0.0; });
      break;
    case SettingRule::UsableConstantRange: {
      using Range = std::array<double, 2>;
      const double infinity = std::numeric_limits<double>::infinity();
      // Empty, reversed, unbounded, not a number; whole constants in a range of no whole
      // number, and in one of more whole numbers than a draw reaches.
      for (const Range range : {Range{1.0, 1.0}, Range{2.0, -2.0}, Range{-infinity, 1.0}, Range{0.0, std::nan("")}}) {
        with([&](gep::RunSetup& r) { FieldOf<Range>(r.settings, entry) = range; });
      }
      // 0.2 to 0.8 holds no whole number. -2e9 to 2e9 is wider than the widest whole range
      // accepted in ValuesAtTheLimits.
      for (const Range range : {Range{0.2, 0.8}, Range{-2e9, 2e9}}) {
        with([&](gep::RunSetup& r) {
          FieldOf<Range>(r.settings, entry) = range;
          r.settings.wholeConstants = true;
        });
      }
      break;
    }
  }
  return values;
}

// The limits themselves are allowed.
std::vector<gep::RunSetup> ValuesAtTheLimits(const SettingEntry& entry) {
  // Built with the same helper as BreakingValues. A rule with no listed limit contributes no
  // value, so the test over these values checks nothing for it.
  std::vector<gep::RunSetup> values;
  const auto with = [&](auto change) {
    gep::RunSetup s;
    change(s);
    values.push_back(s);
  };
  if (entry.rule == SettingRule::WholeRange) {
    with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = entry.least; });
    with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = entry.most; });
  } else if (entry.rule == SettingRule::PopulationForShape) {
    // 2 and 100000 are the two ends of the population's own range.
    with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = 2; });
    with([&](gep::RunSetup& r) { FieldOf<std::int32_t>(r.settings, entry) = 100000; });
    with([&](gep::RunSetup& r) {
      r.settings.headLength = 47;
      // 15037 x 665 = 9999605, the largest population of this shape within 10000000.
      FieldOf<std::int32_t>(r.settings, entry) = 15037;
    });
    with([&](gep::RunSetup& r) {
      r.settings.headLength = 0;
      // With the chromosome length unknown, the population is judged by its own range alone, so
      // 100000 passes.
      FieldOf<std::int32_t>(r.settings, entry) = 100000;
    });
    with([&](gep::RunSetup& r) {
      r.settings.headLength = 63;
      r.settings.geneCount = 129;
      // 610 x 16383 = 9993630, the largest population that fits the longest chromosome.
      FieldOf<std::int32_t>(r.settings, entry) = 610;
    });
  } else if (entry.rule == SettingRule::MostLengths) {
    // Exactly the most lengths allowed, one fewer than in BreakingValues.
    with([&](gep::RunSetup& r) { FieldOf<std::vector<std::int32_t>>(r.settings, entry).assign(entry.most, 1); });
  } else if (entry.rule == SettingRule::PositivePerCent) {
    // The top of the per-cent range.
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1e6; });
  } else if (entry.rule == SettingRule::RateFromZeroToOne) {
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.0; });
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 1.0; });
  } else if (entry.rule == SettingRule::FractionBelowOne) {
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.0; });
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.999; });
  } else if (entry.rule == SettingRule::SecondsOrNone) {
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.0; });
    // 0, the smallest positive step used, and exactly 366 days are all allowed.
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 0.001; });
    with([&](gep::RunSetup& r) { FieldOf<double>(r.settings, entry) = 366.0 * 24 * 3600; });
  } else if (entry.rule == SettingRule::UsableConstantRange) {
    // A range just wider than one number; whole constants in a range of one whole number
    // (0.5 ... 1.5 holds 1) and in the widest a draw reaches.
    with([&](gep::RunSetup& r) { FieldOf<std::array<double, 2>>(r.settings, entry) = {1.0, 1.0000001}; });
    with([&](gep::RunSetup& r) {
      FieldOf<std::array<double, 2>>(r.settings, entry) = {0.5, 1.5};
      r.settings.wholeConstants = true;
    });
    with([&](gep::RunSetup& r) {
      FieldOf<std::array<double, 2>>(r.settings, entry) = {-1073741823.0, 1073741823.0};
      r.settings.wholeConstants = true;
    });
  }
  return values;
}

// Every entry except an OnlyWithOthers one must have breaking values. Each value must raise an
// own-rule problem under the entry's key, and that same problem must appear in the full
// ValidateSettings result. The table's rules and the full validation therefore cannot drift apart.
TEST(SettingTable, ValidateSettingsTellsEveryBrokenOwnRuleUnderItsKey) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    const std::vector<gep::RunSetup> breaking = BreakingValues(entry);
    EXPECT_EQ(breaking.empty(), entry.rule == SettingRule::OnlyWithOthers) << entry.key;
    for (const gep::RunSetup& s : breaking) {
      const std::vector<SettingsProblem> own = gep::ProblemsOfOwnRule(entry, s.settings, s.data);
      // The test stops at the first value its rule lets through, since the loop below would then
      // have nothing to check.
      ASSERT_FALSE(own.empty()) << entry.key << " = " << gep::ProblemValueText(entry, s.settings, s.data);
      for (const SettingsProblem& problem : own) {
        EXPECT_EQ(problem.setting, entry.key);
        const std::vector<SettingsProblem> all = gep::ValidateSettings(s.settings, s.data);
        // find relies on SettingsProblem equality, so setting, value text and allowed text must
        // all match.
        EXPECT_NE(std::find(all.begin(), all.end(), problem), all.end()) << problem.Message();
      }
    }
  }
}

TEST(SettingTable, TheLimitsOfAnOwnRuleAreAllowed) {
  for (const SettingEntry& entry : gep::SettingTable()) {
    for (const gep::RunSetup& s : ValuesAtTheLimits(entry)) {
      // ProblemValueText prints the offending value in a failure, so the failing limit can be
      // seen.
      EXPECT_EQ(gep::ProblemsOfOwnRule(entry, s.settings, s.data), std::vector<SettingsProblem>{})
          << entry.key << " = " << gep::ProblemValueText(entry, s.settings, s.data);
    }
  }
}

}  // namespace
