// Every function of the repertoire, alone and nested in every other, exported as C
// (compiled in one translation unit), as Python with NumPy (run by /usr/bin/python3) and as
// LaTeX, on a grid of inputs within the data's range and far off it: the C and Python code
// gives predict's value in every row (NaN where predict has none), the simplified form
// the same within the data's range where predict has one, and the LaTeX parses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "genome/settings.h"
#include "genome/symbols.h"
#include "lab/reports/formula_languages.h"
#include "lab/reports/program_genes.h"
#include "lab/reports/program_values.h"
#include "test_files.h"

namespace {

using gep::lab::FormulaLanguage;

struct GridProgram {
  gep::Settings settings;
  std::string chromosome;
  std::optional<gep::LinearScaling> scaling;
};

// Head 2, one gene of length 5, over a and b: f(g(a,b),b), f(g(a),b), f(g(a,b)), f(g(a)).
std::string Nested(char f, char g) {
  const auto binary = [](char s) { return gep::ArityOfFunction(s) == 2; };
  std::string gene{f, g};
  if (binary(f)) gene += 'b';
  gene += binary(g) ? "ab" : "a";
  return gene + std::string(5 - gene.size(), 'b');
}

// f(a) or f(a,b).
std::string Alone(char f) { return std::string{f} + "abbb"; }

gep::Settings GridSettings(std::int32_t constants) {
  gep::Settings settings;
  settings.functions = std::string(gep::FunctionRepertoire);
  settings.headLength = 2;
  settings.geneCount = 1;
  settings.constants = constants;
  return settings;
}

std::vector<GridProgram> Programs() {
  std::vector<GridProgram> programs;
  const std::string functions(gep::FunctionRepertoire.substr(0, gep::FunctionRepertoire.size() - 1));  // pi is a terminal
  for (char f : functions) {
    programs.push_back({GridSettings(0), Alone(f), {}});
    for (char g : functions) programs.push_back({GridSettings(0), Nested(f, g), {}});
  }
  // Whole constants, negative bases and abs squared, as the run's constants hold them;
  // pi; a sum of genes over a common denominator; a run with linear scaling.
  for (const char* chromosome : {"P??bb{0,1,2/-10,-9,2.5}", "*?Bab{0,1,2/-3,-9,2.5}", "PB?bb{0,1,2/-10,2,2.5}",
                                 "U?bbb{1,1,1/-10,-2,2.5}", "/a@bb{0,1,2/-10,-9,2.5}", "P?abb{2,1,0/-10,-9,-2}"}) {
    programs.push_back({GridSettings(3), chromosome, {}});
  }
  gep::Settings twoGenes = GridSettings(0);
  twoGenes.geneCount = 2;
  programs.push_back({twoGenes, "/abbb" "Vbbbb", {}});
  programs.push_back({GridSettings(0), "UBabb", gep::LinearScaling{-1.5, 2.25}});
  return programs;
}

// The data's range is [0.5, 3] in each variable; the grid reaches past it and to the
// edges where functions fail: zeros, the remainder's limits, overflow of exp and powers.
struct Grid {
  std::vector<double> a, b;
  std::vector<bool> inRange;
};

Grid MakeGrid() {
  Grid grid;
  const std::vector<double> steps = {-4, -3, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 4};
  for (double a : steps) {
    for (double b : steps) {
      grid.a.push_back(a);
      grid.b.push_back(b);
    }
  }
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{
           {700, 1}, {1, 700}, {-700, 1}, {710, 2}, {1e154, 2}, {1e308, 1}, {-1e308, -1e308}, {1e-300, 1e-300},
           {2147483647, 3}, {2147483648, -2}, {-2147483647, 2}, {0.5, 1e10}, {-2, 1e16}, {-8, 1.0 / 3}}) {
    grid.a.push_back(a);
    grid.b.push_back(b);
  }
  for (std::size_t r = 0; r < grid.a.size(); ++r) {
    grid.inRange.push_back(grid.a[r] >= 0.5 && grid.a[r] <= 3 && grid.b[r] >= 0.5 && grid.b[r] <= 3);
  }
  return grid;
}

gep::DataSet GridData(const Grid& grid) {
  return {{"a", "b"}, {grid.a, grid.b}, "y", std::vector<double>(grid.a.size(), 1.0)};
}

const gep::lab::TerminalNames Names = {{'a', "a"}, {'b', "b"}};

gep::lab::ProgramTrees Trees(const GridProgram& p) {
  return {gep::lab::GenesOfProgram(p.settings, p.chromosome), p.scaling};
}

std::string Numbers(const std::vector<double>& values) {
  std::ostringstream text;
  text.precision(17);
  for (double v : values) text << (text.tellp() > 0 ? ", " : "") << v;
  return text.str();
}

std::vector<double> ReadValues(const std::string& text) {
  std::vector<double> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) values.push_back(std::strtod(line.c_str(), nullptr));
  return values;
}

// Each program's C code as exported, its helpers and `model` renamed for program k by
// macros, in one translation unit that prints every program's value on every row.
std::string CTranslationUnit(const std::vector<std::string>& codes, const Grid& grid) {
  std::ostringstream unit;
  unit << "#include <math.h>\n#include <stdio.h>\n";
  const std::regex name("gep_[a-z_]+");
  for (std::size_t k = 0; k < codes.size(); ++k) {
    std::set<std::string> names = {"model"};
    for (auto found = std::sregex_iterator(codes[k].begin(), codes[k].end(), name); found != std::sregex_iterator(); ++found) {
      names.insert(found->str());
    }
    for (const std::string& n : names) unit << "#define " << n << " " << n << "_" << k << "\n";
    unit << codes[k];
    for (const std::string& n : names) unit << "#undef " << n << "\n";
  }
  unit << "static const double A[] = {" << Numbers(grid.a) << "};\nstatic const double B[] = {" << Numbers(grid.b)
       << "};\nint main(void) {\n";
  for (std::size_t k = 0; k < codes.size(); ++k) {
    unit << "  for (unsigned r = 0; r < sizeof A / sizeof *A; ++r) printf(\"%.17g\\n\", model_" << k << "(A[r], B[r]));\n";
  }
  unit << "  return 0;\n}\n";
  return unit.str();
}

std::vector<double> RunC(const std::vector<std::string>& codes, const Grid& grid, const gep::testing::TempDir& dir) {
  std::ofstream(dir / "models.c") << CTranslationUnit(codes, grid);
  std::ostringstream build, run;
  build << "cc -std=c99 -O0 -ffp-contract=off -Wall -Wextra -Werror -o " << dir / "models" << " " << dir / "models.c"
        << " -lm";
  run << dir / "models" << " > " << dir / "c.txt";
  EXPECT_EQ(std::system(build.str().c_str()), 0);
  EXPECT_EQ(std::system(run.str().c_str()), 0);
  return ReadValues(gep::testing::ReadFile(dir / "c.txt"));
}

// Each program's Python code run as exported (its `model` on the grid's columns), and each
// simplified NumPy expression evaluated on them.
std::vector<double> RunPython(const std::vector<std::string>& texts, bool code, const Grid& grid,
                              const gep::testing::TempDir& dir, const std::string& name) {
  std::ofstream script(dir / (name + ".py"));
  script << "import numpy as np\nimport sys\n"
         << "A = np.array([" << Numbers(grid.a) << "])\nB = np.array([" << Numbers(grid.b) << "])\n"
         << "for k in range(" << texts.size() << "):\n"
         << "    text = open(sys.argv[1] + '/" << name << "_%d.txt' % k).read()\n";
  if (code) {
    script << "    space = {}\n    exec(text, space)\n    values = space['model'](A, B)\n";
  } else {
    script << "    with np.errstate(all='ignore'):\n        values = eval(text, {'np': np, 'a': A, 'b': B})\n";
  }
  script << "    for v in np.broadcast_to(np.asarray(values, dtype=float), A.shape): print(repr(float(v)))\n";
  script.close();
  for (std::size_t k = 0; k < texts.size(); ++k) std::ofstream(dir / (name + "_" + std::to_string(k) + ".txt")) << texts[k];
  const std::string run = "/usr/bin/python3 '" + (dir / (name + ".py")).string() + "' '" + dir.path().string() + "' > '" +
                          (dir / (name + ".txt")).string() + "'";
  EXPECT_EQ(std::system(run.c_str()), 0);
  return ReadValues(gep::testing::ReadFile(dir / (name + ".txt")));
}

// NaN exactly where predict has none, the value to `tolerance` (relative) elsewhere.
bool Agree(double value, double expected, double tolerance) {
  if (std::isnan(expected) || std::isnan(value)) return std::isnan(expected) && std::isnan(value);
  if (value == expected) return true;
  return std::fabs(value - expected) <= tolerance * std::fabs(expected);
}

// The C code calls the C library as the evaluator does. NumPy's sine and cosine of large
// arguments (cos(710)) differ from the C library's from the 8th digit on.
constexpr double CTolerance = 1e-12;
double PythonTolerance(bool inRange) { return inRange ? 1e-12 : 1e-6; }

// LaTeX that a reader takes: balanced braces and \left ... \right, only known commands, no
// imaginary unit or conjugate.
std::string LatexProblem(const std::string& latex) {
  static const std::set<std::string> known = {"frac", "sqrt", "left", "right", "sin", "cos", "tan", "tanh", "arcsin",
                                              "arccos", "arctan", "exp", "ln", "pi", "cdot", "lfloor", "rfloor",
                                              "lceil", "rceil", "operatorname", "mathrm"};
  int braces = 0;
  int lefts = 0;
  for (std::size_t i = 0; i < latex.size(); ++i) {
    if (latex[i] == '{') ++braces;
    if (latex[i] == '}' && --braces < 0) return "a } closes no {";
    if (latex[i] != '\\') continue;
    std::size_t end = i + 1;
    while (end < latex.size() && std::isalpha(static_cast<unsigned char>(latex[end]))) ++end;
    const std::string command = latex.substr(i + 1, end - i - 1);
    if (command.empty()) continue;  // \_ \| ...
    if (!known.contains(command)) return "unknown command \\" + command;
    lefts += command == "left" ? 1 : command == "right" ? -1 : 0;
    if (lefts < 0) return "a \\right without \\left";
  }
  if (braces != 0 || lefts != 0) return "unbalanced";
  if (std::regex_search(latex, std::regex("conjugate|\\bi\\b|\\bI\\b"))) return "a complex form";
  return "";
}

struct Mismatches {
  std::size_t inRange = 0;
  std::size_t offRange = 0;
};

TEST(ExportedFormulaTest, CodeGivesPredictsValuesAndSimplifiedFormsReadBack) {
  const std::vector<GridProgram> programs = Programs();
  const Grid grid = MakeGrid();
  const gep::DataSet data = GridData(grid);
  std::vector<std::string> cCodes, pythonCodes, simplified;
  std::vector<std::size_t> simplifiedOf;  // the program of each simplified form
  for (std::size_t k = 0; k < programs.size(); ++k) {
    const gep::lab::ProgramTrees trees = Trees(programs[k]);
    cCodes.push_back(gep::lab::FormulaIn(trees, FormulaLanguage::C, Names));
    pythonCodes.push_back(gep::lab::FormulaIn(trees, FormulaLanguage::Python, Names));
    try {
      const std::string latex = gep::lab::FormulaIn(trees, FormulaLanguage::Latex, Names);
      EXPECT_EQ(LatexProblem(latex), "") << programs[k].chromosome << ": " << latex;
      simplified.push_back(gep::lab::SimplifiedPython(trees, Names));
      simplifiedOf.push_back(k);
    } catch (const std::domain_error& failure) {
      ADD_FAILURE() << programs[k].chromosome << " has no simplified form: " << failure.what();
    }
  }
  const gep::testing::TempDir dir;
  const std::vector<double> c = RunC(cCodes, grid, dir);
  const std::vector<double> python = RunPython(pythonCodes, true, grid, dir, "code");
  const std::vector<double> reading = RunPython(simplified, false, grid, dir, "simplified");
  const std::size_t rows = grid.a.size();
  ASSERT_EQ(c.size(), programs.size() * rows);
  ASSERT_EQ(python.size(), programs.size() * rows);
  ASSERT_EQ(reading.size(), simplified.size() * rows);

  Mismatches cMisses, pythonMisses, readingMisses;
  std::size_t s = 0;
  for (std::size_t k = 0; k < programs.size(); ++k) {
    const std::vector<double> expected =
        gep::lab::ProgramValuesByRow(programs[k].settings, data, programs[k].chromosome, programs[k].scaling);
    const bool hasSimplified = s < simplifiedOf.size() && simplifiedOf[s] == k;
    for (std::size_t r = 0; r < rows; ++r) {
      const auto count = [&](Mismatches& m) { ++(grid.inRange[r] ? m.inRange : m.offRange); };
      const std::string where = programs[k].chromosome + " at (" + Numbers({grid.a[r], grid.b[r]}) + ")";
      if (!Agree(c[k * rows + r], expected[r], CTolerance)) {
        count(cMisses);
        ADD_FAILURE() << "C " << where << ": " << c[k * rows + r] << ", predict " << expected[r] << "\n" << cCodes[k];
      }
      if (!Agree(python[k * rows + r], expected[r], PythonTolerance(grid.inRange[r]))) {
        count(pythonMisses);
        ADD_FAILURE() << "Python " << where << ": " << python[k * rows + r] << ", predict " << expected[r];
      }
      if (!hasSimplified) continue;
      const double read = reading[s * rows + r];
      const bool close = std::isnan(expected[r]) ? std::isnan(read)
                                                 : std::fabs(read - expected[r]) <= 1e-9 * std::max(1.0, std::fabs(expected[r]));
      if (!close) count(readingMisses);
      // Within the data's range the form for reading has a value wherever the program has
      // one, the same but at a pole the algebra moved (tan(asin(1)) = 1/sqrt(1-1^2)).
      if (grid.inRange[r] && std::isfinite(expected[r]) && !std::isinf(read)) {
        EXPECT_TRUE(close) << "simplified " << where << ": " << simplified[s] << " = " << read << ", predict "
                           << expected[r];
      }
    }
    if (hasSimplified) ++s;
  }
  std::size_t inRows = 0;
  for (bool in : grid.inRange) inRows += in ? 1 : 0;
  std::cout << "programs " << programs.size() << ", rows " << programs.size() * rows << " (" << programs.size() * inRows
            << " in the data's range); mismatches in/off range: C " << cMisses.inRange << "/" << cMisses.offRange
            << ", Python " << pythonMisses.inRange << "/" << pythonMisses.offRange << ", simplified (LaTeX's form) "
            << readingMisses.inRange << "/" << readingMisses.offRange << "\n";
}

}  // namespace
