/*
 * Checks gep::lab::MatchingFiles and NaturalLess against a temporary tree of files. Each pattern
 * is taken relative to the tree's root and must give exactly the listed relative paths, in natural
 * order, so "nguyen/10.toml" follows "nguyen/2.toml". The lists also show that a wildcard may
 * stand in any component, and that a folder or a name of another extension is left out. An empty
 * pattern or a missing folder gives an empty list. NaturalLess is then checked on single pairs of
 * names.
 */
#include "lab/inputs/file_pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace {

using gep::lab::MatchingFiles;
using gep::testing::TempDir;

TEST(FilePatternTest, MatchesFilesInNaturalOrderInAnyPartOfThePath) {
  const TempDir dir;
  for (const char* name : {"feynman/I.10.7.toml", "feynman/I.9.18.toml", "feynman/II.2.42.toml", "feynman/notes.txt",
                           "feynman/.hidden.toml", "nguyen/10.toml", "nguyen/2.toml", "nguyen/1.toml",
                           "keijzer/1.toml"}) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << "\n";
  }
  std::filesystem::create_directories(dir / "nguyen" / "folder.toml");  // a folder is no problem file
  struct Case {
    const char* pattern;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"nguyen/*.toml", {"nguyen/1.toml", "nguyen/2.toml", "nguyen/10.toml"}},
      {"feynman/*.toml", {"feynman/I.9.18.toml", "feynman/I.10.7.toml", "feynman/II.2.42.toml"}},
      {"feynman/I.*", {"feynman/I.9.18.toml", "feynman/I.10.7.toml"}},
      {"*/1.toml", {"keijzer/1.toml", "nguyen/1.toml"}},
      {"nguyen//?.toml", {"nguyen/1.toml", "nguyen/2.toml"}},
      {"nguyen/[12]*.toml", {"nguyen/1.toml", "nguyen/2.toml", "nguyen/10.toml"}},
      {"feynman/.*.toml", {"feynman/.hidden.toml"}},
      {"nguyen/2.toml", {"nguyen/2.toml"}},
      {"strogatz/*.toml", {}},
      {"nguyen/*.csv", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchingFiles(dir.path(), c.pattern), c.files) << c.pattern;
  const std::string absolute = (dir / "keijzer").string() + "/*.toml";
  // An absolute pattern ignores the base folder, here one that does not exist, and its matches
  // come back as absolute paths.
  EXPECT_EQ(MatchingFiles("elsewhere", absolute), std::vector<std::string>{(dir / "keijzer" / "1.toml").string()});
}

TEST(FilePatternTest, NaturalOrderComparesDigitRunsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Digit runs of equal value but different length are still ordered, "007" before "7" and not the
  // reverse, so the order stays strict; a string is never less than itself.
  for (const Case c : {Case{"2.toml", "10.toml", true}, Case{"10.toml", "2.toml", false}, Case{"a9", "a10", true},
                       Case{"I.9.18", "I.10.7", true}, Case{"I.10.7", "II.2.42", true}, Case{"x", "x1", true},
                       Case{"a2b", "a2c", true}, Case{"007", "7", true}, Case{"7", "007", false},
                       Case{"same", "same", false}}) {
    EXPECT_EQ(gep::lab::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

}  // namespace
