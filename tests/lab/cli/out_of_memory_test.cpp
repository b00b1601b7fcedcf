// gep-lab out of memory, for real: under a limit of 100 MB of address space, the runs of a
// data set of 3,000,000 cases ask for more than there is (the columns' values alone, held
// by the data and by the evaluator, pass the limit; the rows are evaluated block by block,
// so 400,000 cases now fit). Every command ends with
// "gep-lab: out of memory" and status 2, never with a buffer's name or an abort.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lab_process.h"
#include "sanitizer_build.h"

namespace {

using gep::testing::RunLab;
using gep::testing::TempDir;

TEST(OutOfMemoryTest, BatchAndStudySayOutOfMemoryWithStatusTwo) {
  if (gep::testing::AddressSanitizerBuild) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  const TempDir dir;
  {
    std::ofstream cases(dir / "big.csv");
    cases << "a,y\n";
    for (int a = 1; a <= 3'000'000; ++a) cases << a << ',' << 2 * a << '\n';
  }
  std::ofstream(dir / "big.toml") << "cases = \"big.csv\"\ngenerations = 2\n";
  std::ofstream(dir / "study.toml") << "seeds = \"1..2\"\nsettings = \"big.toml\"\n[vary]\nhead = [5, 6]\n";
  const std::vector<std::vector<std::string>> commands = {
      {"batch", "--seeds", "1..3", "--jobs", "1", "--settings", "big.toml"},
      {"study", "study.toml", "--jobs", "1"},
  };
  for (const auto& command : commands) {
    const auto result = RunLab(command, dir, "ulimit -v 100000");
    EXPECT_EQ(result.status, 2) << command[0] << ": " << result.err;
    EXPECT_TRUE(result.err.ends_with("gep-lab: out of memory\n")) << command[0] << ": " << result.err;
    EXPECT_EQ(result.err.find("failed"), std::string::npos) << command[0] << ": " << result.err;
  }
}

}  // namespace
