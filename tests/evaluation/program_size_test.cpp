// The size of an expressed program: the nodes of its genes' expressions and the additions
// that link them; the non-coding rest of a gene does not count.

#include "evaluation/program_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genome/symbols.h"

namespace {

const gep::SymbolSet Symbols("*+-/Q", "ab");

std::vector<std::int32_t> Codes(const std::string& symbols) {
  std::vector<std::int32_t> codes;
  for (const char symbol : symbols) codes.push_back(Symbols.CodeOf(symbol));
  return codes;
}

TEST(ProgramSizeTest, CountsTheExpressedNodesAndTheLinkingAdditions) {
  struct Case {
    const char* name;
    std::string chromosome;  // genes of head 3, tail 4
    std::int32_t size;
  };
  const Case cases[] = {
      {"a lone terminal", "aabbaab", 1},
      {"a full gene", "+*-abab", 7},
      {"a root over two terminals, the rest non-coding", "+ab*aba", 3},
      {"a one-argument function", "Qa+abab", 2},
      {"two genes and their addition", "+ab*aba*-aabab", 3 + 1 + 5},
      {"three lone terminals: a+b+a", "aabbaabbbbbbaaaaaaaaa", 5},
  };
  const gep::CodeTable table(Symbols);
  for (const Case& c : cases) {
    EXPECT_EQ(gep::ProgramSize(Codes(c.chromosome), 7, table), c.size) << c.name;
  }
}

}  // namespace
