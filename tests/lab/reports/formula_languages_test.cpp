// The new functions and pi in formulas: the gene's own infix text, GiNaC's simplified
// form, and the best program as LaTeX, C and Python, the C compiled with cc and the
// Python run by /usr/bin/python3 with NumPy, each giving the run's own values on the data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genome/settings.h"
#include "lab/reports/algebra.h"
#include "lab/reports/formula_languages.h"
#include "lab/reports/k_expression.h"
#include "lab/reports/program_values.h"
#include "test_files.h"

namespace {

using gep::lab::FormulaIn;
using gep::lab::FormulaLanguage;
using gep::lab::ReadKExpression;

// One gene in K-expression order, with the infix text that InfixFormula must write for it.
struct InfixCase {
  const char* gene;
  const char* formula;
};

TEST(NewFunctionInfixTest, WritesEachFunctionByItsUsualNameWithTheBracketsItNeeds) {
  for (const InfixCase& c : {
           InfixCase{"S+aa", "sin(a+a)"},           InfixCase{"CNHa", "cos(tan(tanh(a)))"},
           InfixCase{"IOAa", "asin(acos(atan(a)))"}, InfixCase{"B-a@", "abs(a-pi)"},
           InfixCase{"@", "pi"},                     InfixCase{"*@a", "pi*a"},
           InfixCase{"~+aa", "-(a+a)"},              InfixCase{"+~aa", "-a+a"},
           InfixCase{"-a~a", "a-(-a)"},              InfixCase{"*a~a", "a*(-a)"},
           InfixCase{"~*aa", "-a*a"},                InfixCase{"~~a", "-(-a)"},
           InfixCase{"Va", "1/a"},                   InfixCase{"V*aa", "1/(a*a)"},
           InfixCase{"*aVa", "a*1/a"},  // (a*1)/a             InfixCase{"*Vaa", "1/a*a"},
           InfixCase{"/aVa", "a/(1/a)"},             InfixCase{"U+aa", "(a+a)^2"},
           InfixCase{"KUa", "(a^2)^3"},              InfixCase{"U~a", "(-a)^2"},
           InfixCase{"~Ua", "-a^2"},                 InfixCase{"UVa", "(1/a)^2"},
           InfixCase{"PUaa", "(a^2)^a"},             InfixCase{"PaKa", "a^(a^3)"},
           InfixCase{"SUa", "sin(a^2)"},
       }) {
    // Each gene is parsed into a tree and written back as text, with the gene streamed on a
    // mismatch.
    EXPECT_EQ(gep::lab::InfixFormula(ReadKExpression(c.gene)), c.formula) << c.gene;
  }
}

// The genes are summed as one program before GiNaC simplifies them.
struct SimplifiedCase {
  std::vector<const char*> genes;
  std::vector<std::string> simplified;  // GiNaC orders a product's factors as it likes: each order it may take
};

// Turns each gene into its own tree, in order, as SimplifySum and EvaluateSimplified take the
// genes of a program as a list.
std::vector<gep::lab::ExpressionTree> Trees(const std::vector<const char*>& genes) {
  std::vector<gep::lab::ExpressionTree> trees;
  for (const char* gene : genes) trees.push_back(ReadKExpression(gene));
  return trees;
}

TEST(NewFunctionAlgebraTest, GinacNamesAndSimplifiesThem) {
  for (const SimplifiedCase& c : {
           SimplifiedCase{{"S@"}, {"0"}},                       // sin(pi)
           SimplifiedCase{{"C@", "@"}, {"Pi-1"}},                // cos(pi) + pi
           SimplifiedCase{{"Ua", "Ka"}, {"a^3+a^2"}},
           SimplifiedCase{{"~a", "a"}, {"0"}},
           SimplifiedCase{{"*aVa"}, {"1"}},
           SimplifiedCase{{"Va", "Va"}, {"2/a"}},
           SimplifiedCase{{"Ba"}, {"abs(a)"}},
           SimplifiedCase{{"Sa", "Ca"}, {"cos(a)+sin(a)"}},
           SimplifiedCase{{"Na", "Ha"}, {"tan(a)+tanh(a)"}},
           SimplifiedCase{{"Ia", "Oa", "Aa"}, {"acos(a)+asin(a)+atan(a)"}},
           SimplifiedCase{{"*@U~a"}, {"Pi*a^2"}},
       }) {
    const gep::lab::SimplifiedFormula formula = gep::lab::SimplifySum(Trees(c.genes));
    // Without a simplified form the case stops here and shows the note that explains why.
    ASSERT_TRUE(formula.simplified) << c.genes.front() << ": " << formula.note;
    EXPECT_NE(std::find(c.simplified.begin(), c.simplified.end(), *formula.simplified), c.simplified.end())
        << c.genes.front() << " gave " << *formula.simplified;
  }
  // The constant takes no input: pi*a^2 at 2 is 4 pi.
  EXPECT_DOUBLE_EQ(*gep::lab::EvaluateSimplified(Trees({"*@Ua"}), 2.0), 12.566370614359172);
  EXPECT_FALSE(gep::lab::SimplifySum(Trees({"V-aa"})).simplified);  // 1/0
}

// Names are matched exactly and case-sensitively: "C" is refused though "c" is known, and an
// unknown name gives an empty result.
TEST(FormulaLanguageTest, KnowsItsThreeNames) {
  EXPECT_EQ(gep::lab::FormulaLanguageOfName("latex"), FormulaLanguage::Latex);
  EXPECT_EQ(gep::lab::FormulaLanguageOfName("c"), FormulaLanguage::C);
  EXPECT_EQ(gep::lab::FormulaLanguageOfName("python"), FormulaLanguage::Python);
  EXPECT_FALSE(gep::lab::FormulaLanguageOfName("C"));
  EXPECT_FALSE(gep::lab::FormulaLanguageOfName("fortran"));
}

TEST(FormulaLanguageTest, WritesLatexByGinac) {
  EXPECT_EQ(FormulaIn({Trees({"*@Ua"}), {}}, FormulaLanguage::Latex), "\\pi a^{2}");
  EXPECT_EQ(FormulaIn({Trees({"Ba"}), {}}, FormulaLanguage::Latex), "\\left|a\\right|");
  EXPECT_EQ(FormulaIn({Trees({"Sa"}), {}}, FormulaLanguage::Latex), "\\sin\\left(a\\right)");
  // A sum without a value, here 1/(a-a), throws rather than writing LaTeX for it.
  EXPECT_THROW(FormulaIn({Trees({"V-aa"}), {}}, FormulaLanguage::Latex), std::domain_error);
}

// A program of every new function and pi (head 3, eight genes), valid for a in (0, 1).
struct Program {
  gep::Settings settings;
  gep::DataSet data;
  // The eight genes written one after another; each is 7 symbols long, head 3 and tail 4.
  std::string chromosome;
  std::vector<gep::lab::ExpressionTree> genes;
};

// The inputs stay inside (0, 1), so asin, acos and 1/a all have values on every row.
Program EveryNewFunction() {
  Program p;
  p.settings.functions = "+-*/%FSCNHIOABVUK~@";
  p.settings.headLength = 3;
  p.settings.geneCount = 8;
  const std::vector<double> inputs = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  // The targets take no part in these checks; each one is 1.
  p.data = gep::OneVariableData("a", inputs, "y", std::vector<double>(inputs.size(), 1.0));
  // sin(pi*a), cos(a)+tan(a), tanh(asin(a)), acos(atan(a)), 1/a+a^2, a^3-(-a), |a|*pi,
  // floor(a*pi)
  for (const char* gene : {"S*@aaaa", "+CNaaaa", "HIaaaaa", "OAaaaaa", "+VUaaaa", "-K~aaaa", "*B@aaaa", "F*a@aaa"}) {
    p.chromosome += gene;
    p.genes.push_back(ReadKExpression(gene));
  }
  return p;
}

// The remainder, whole inputs: rem(a^2, a+a) (the sign of the dividend, as C's fmod).
Program Remainder() {
  Program p;
  p.settings.functions = "+%U";
  p.settings.headLength = 3;
  p.settings.geneCount = 1;
  const std::vector<double> inputs = {2, 3, 4, 5, -3};
  p.data = gep::OneVariableData("a", inputs, "y", std::vector<double>(inputs.size(), 1.0));
  p.chromosome = "%U+aaaa";
  p.genes.push_back(ReadKExpression(p.chromosome));
  return p;
}

// Reads one number per line; a trailing newline adds no empty line, so std::stod never sees "".
std::vector<double> ReadValues(const std::string& text) {
  std::vector<double> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) values.push_back(std::stod(line));
  return values;
}

// Each value as the run's evaluator gives it, to 1e-9 relative (GiNaC rearranges the sum).
void ExpectTheProgramsValues(const Program& p, const std::vector<double>& values) {
  const auto expected = gep::lab::EvaluateProgram(p.settings, p.data, p.chromosome);
  ASSERT_TRUE(expected);
  ASSERT_EQ(values.size(), expected->size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The tolerance is absolute near zero and relative above 1: an expected 5 allows 5e-9, and an
    // expected 0.001 allows 1e-9.
    EXPECT_NEAR(values[i], (*expected)[i], 1e-9 * std::max(1.0, std::fabs((*expected)[i]))) << "case " << i;
  }
}

// Precision 17 lets every double round-trip exactly through the text, so the compiled or
// interpreted program reads the very inputs the evaluator used. The comma goes before every value
// but the first, giving "2, 3, 4, 5, -3" for Remainder.
std::string InputList(const Program& p) {
  std::ostringstream list;
  list.precision(17);
  for (const double a : p.data.variables.front()) list << (list.tellp() > 0 ? ", " : "") << a;
  return list.str();
}

// Each parameter is a function that builds its program, so every test starts from a fresh Program.
class PastedFormulaTest : public ::testing::TestWithParam<Program (*)()> {};

TEST_P(PastedFormulaTest, CompiledCGivesTheProgramsValues) {
  const Program p = GetParam()();
  const gep::testing::TempDir dir;
  // The generated code must define model(double), which the appended main calls once per input.
  const std::string code = FormulaIn({p.genes, {}}, FormulaLanguage::C);
  // The unnamed stream is flushed and closed at the end of this statement, before cc reads the
  // file.
  std::ofstream(dir / "f.c") << code << "#include <stdio.h>\n"
                             << "int main(void) {\n  const double inputs[] = {" << InputList(p) << "};\n"
                             << "  for (unsigned i = 0; i < sizeof inputs / sizeof *inputs; ++i) "
                                "printf(\"%.17g\\n\", model(inputs[i]));\n  return 0;\n}\n";
  // With -Wall -Werror, any warning in the generated code fails the build; -lm links the math
  // functions that the formula calls. The single quotes keep the shell from splitting the paths.
  const std::string build = "cc -Wall -Werror -o '" + (dir / "f").string() + "' '" + (dir / "f.c").string() + "' -lm";
  ASSERT_EQ(std::system(build.c_str()), 0) << code;
  ASSERT_EQ(std::system(("'" + (dir / "f").string() + "' > '" + (dir / "out.txt").string() + "'").c_str()), 0);
  // Every value mismatch below also shows the generated code.
  SCOPED_TRACE(code);
  ExpectTheProgramsValues(p, ReadValues(gep::testing::ReadFile(dir / "out.txt")));
}

TEST_P(PastedFormulaTest, PythonWithNumpyGivesTheProgramsValues) {
  const Program p = GetParam()();
  const gep::testing::TempDir dir;
  const std::string code = FormulaIn({p.genes, {}}, FormulaLanguage::Python);
  // The generated code must bind np, which the appended lines use. broadcast_to turns a scalar
  // result, from a formula without a, into one value per row, and repr prints each float so that
  // it reads back exactly.
  std::ofstream(dir / "f.py") << code << "values = np.broadcast_to(model(np.array([" << InputList(p)
                              << "])), (" << p.data.RowCount() << ",))\n"
                              << "for v in values: print(repr(float(v)))\n";
  const std::string command =
      "/usr/bin/python3 '" + (dir / "f.py").string() + "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << code;
  SCOPED_TRACE(code);
  ExpectTheProgramsValues(p, ReadValues(gep::testing::ReadFile(dir / "out.txt")));
}

// The test names come from the index: 0 is EveryNewFunction and 1 is Remainder.
INSTANTIATE_TEST_SUITE_P(Programs, PastedFormulaTest, ::testing::Values(&EveryNewFunction, &Remainder),
                         [](const auto& info) { return info.index == 0 ? "EveryNewFunction" : "Remainder"; });

}  // namespace
