/*
 * Writes a program of gene trees as C or NumPy source that fails wherever the evaluator fails and
 * gives the evaluator's value elsewhere. CodeWriter walks each gene from its root node, turning
 * leaves into literals or variable names and inner nodes into calls to gep_-prefixed helpers. Each
 * call records in used_ the helper and every helper it calls. FaithfulProgram sums the gene texts
 * through the program helper, adds scaling, then writes the used helper definitions ahead of a
 * model function whose parameters come from the names or from the terminals read.
 * HelperDefinitions must run after every Expression and Call, since only then is used_ complete.
 */
#include "lab/reports/faithful_formulas.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "genome/symbols.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// The helpers, each after those it calls; a program's code holds only those it uses.
enum Helper {
  // The enum order is also the order HelperDefinitions writes definitions in, so each helper must
  // come after every helper its calls entry lists. Add through Power must stay contiguous, because
  // Parameters gives two parameters to exactly that range.
  BelowInfinity,  // the evaluator's overflow test: +inf and NaN fail
  Finite,         // the test of the functions that fail on any result not finite
  Whole,          // fmod(v, 1) is 0, or NaN as the evaluator counts it
  Add,
  Subtract,
  Multiply,
  Divide,
  Remainder,
  Power,
  SquareRoot,
  Exponential,
  Logarithm,
  Sine,
  Cosine,
  Tangent,
  HyperbolicTangent,
  ArcSine,
  ArcCosine,
  ArcTangent,
  Absolute,
  Inverse,
  Square,
  Cube,
  Negate,
  Program,  // the sum of the genes, tested for overflow as the evaluator tests it
  HelperCount
};

// One row of Helpers, indexed by Helper. Use follows calls, which holds up to two helpers the body
// refers to, so their definitions are written as well.
struct HelperCode {
  const char* name;
  std::array<Helper, 2> calls;  // HelperCount where none
  const char* c;                // the body after "static double name(double x, double y) "
  const char* python;           // the body's lines after "def name(x, y):"
};

// None fills unused calls slots and marks floor and ceiling. Use stops on it, so it never indexes
// Helpers or used_.
constexpr Helper None = HelperCount;

// Each as evaluation/functions.h computes it; a NaN argument is a failed operand.
constexpr std::array<HelperCode, HelperCount> Helpers = {{
    {"below_infinity", {None, None}, "{ return r < INFINITY ? r : NAN; }", "return np.where(r < np.inf, r, np.nan)"},
    {"finite", {None, None}, "{ return isfinite(r) ? r : NAN; }", "return np.where(np.isfinite(r), r, np.nan)"},
    {"whole", {None, None}, "{ const double f = fmod(v, 1.0); return f == 0.0 || isnan(f); }",
     "f = np.fmod(v, 1.0)\n    return (f == 0.0) | np.isnan(f)"},
    {"add", {BelowInfinity, None}, "{ return gep_below_infinity(x + y); }", "return gep_below_infinity(np.add(x, y))"},
    {"subtract", {BelowInfinity, None}, "{ return gep_below_infinity(x - y); }",
     "return gep_below_infinity(np.subtract(x, y))"},
    {"multiply", {BelowInfinity, None}, "{ return gep_below_infinity(x * y); }",
     "return gep_below_infinity(np.multiply(x, y))"},
    {"divide", {BelowInfinity, None}, "{ return y < 0.0 || y > 0.0 ? gep_below_infinity(x / y) : NAN; }",
     "return np.where((y < 0.0) | (y > 0.0), gep_below_infinity(np.divide(x, y)), np.nan)"},
    {"remainder", {Whole, None},
     "{\n  const double limit = 2147483647.0;\n"
     "  return gep_whole(x) && gep_whole(y) && x >= -limit && x <= limit && y >= -limit && y <= limit && y != 0.0\n"
     "             ? fmod(x, y)\n             : NAN;\n}",
     "limit = 2147483647.0\n"
     "    usable = gep_whole(x) & gep_whole(y) & (x >= -limit) & (x <= limit) & (y >= -limit) & (y <= limit) & (y != 0.0)\n"
     "    return np.where(usable, np.fmod(x, y), np.nan)"},
    {"power", {Whole, BelowInfinity},
     "{\n  if (isnan(x) || isnan(y) || (x == 0.0 && y < 0.0) || (x < 0.0 && !gep_whole(y))) return NAN;\n"
     "  return gep_below_infinity(pow(x, y));\n}",
     "usable = ~np.isnan(x) & ~np.isnan(y) & ~((x == 0.0) & (y < 0.0)) & ~((x < 0.0) & ~gep_whole(y))\n"
     "    return np.where(usable, gep_below_infinity(np.power(x, y)), np.nan)"},
    {"sqrt", {None, None}, "{ return x >= 0.0 ? sqrt(x) : NAN; }", "return np.where(x >= 0.0, np.sqrt(x), np.nan)"},
    {"exp", {BelowInfinity, None}, "{ return gep_below_infinity(exp(x)); }", "return gep_below_infinity(np.exp(x))"},
    {"log", {None, None}, "{ return x > 0.0 ? log(x) : NAN; }", "return np.where(x > 0.0, np.log(x), np.nan)"},
    {"sin", {Finite, None}, "{ return gep_finite(sin(x)); }", "return gep_finite(np.sin(x))"},
    {"cos", {Finite, None}, "{ return gep_finite(cos(x)); }", "return gep_finite(np.cos(x))"},
    {"tan", {Finite, None}, "{ return gep_finite(tan(x)); }", "return gep_finite(np.tan(x))"},
    {"tanh", {Finite, None}, "{ return gep_finite(tanh(x)); }", "return gep_finite(np.tanh(x))"},
    {"asin", {None, None}, "{ return x >= -1.0 && x <= 1.0 ? asin(x) : NAN; }",
     "return np.where((x >= -1.0) & (x <= 1.0), np.arcsin(x), np.nan)"},
    {"acos", {None, None}, "{ return x >= -1.0 && x <= 1.0 ? acos(x) : NAN; }",
     "return np.where((x >= -1.0) & (x <= 1.0), np.arccos(x), np.nan)"},
    {"atan", {Finite, None}, "{ return gep_finite(atan(x)); }", "return gep_finite(np.arctan(x))"},
    {"abs", {Finite, None}, "{ return gep_finite(fabs(x)); }", "return gep_finite(np.abs(x))"},
    {"inverse", {Finite, None}, "{ return x < 0.0 || x > 0.0 ? gep_finite(1.0 / x) : NAN; }",
     "return np.where((x < 0.0) | (x > 0.0), gep_finite(np.divide(1.0, x)), np.nan)"},
    {"square", {Finite, None}, "{ return gep_finite(x * x); }", "return gep_finite(np.multiply(x, x))"},
    {"cube", {Finite, None}, "{ return gep_finite(x * x * x); }",
     "return gep_finite(np.multiply(np.multiply(x, x), x))"},
    {"negate", {Finite, None}, "{ return gep_finite(-x); }", "return gep_finite(np.negative(x))"},
    {"program", {BelowInfinity, None}, "{ return gep_below_infinity(r); }", "return gep_below_infinity(r)"},
}};

// The helper that computes a function of the repertoire; None for floor and ceiling,
// which never fail.
Helper HelperOf(char symbol) {
  // An unknown symbol throws std::invalid_argument, so a tree holding a symbol outside this list
  // cannot be written. Expression handles 'F' and 'T' itself before reaching here, so their None
  // never reaches Call.
  switch (symbol) {
    case '+': return Add;
    case '-': return Subtract;
    case '*': return Multiply;
    case '/': return Divide;
    case '%': return Remainder;
    case 'P': return Power;
    case 'Q': return SquareRoot;
    case 'E': return Exponential;
    case 'L': return Logarithm;
    case 'S': return Sine;
    case 'C': return Cosine;
    case 'N': return Tangent;
    case 'H': return HyperbolicTangent;
    case 'I': return ArcSine;
    case 'O': return ArcCosine;
    case 'A': return ArcTangent;
    case 'B': return Absolute;
    case 'V': return Inverse;
    case 'U': return Square;
    case 'K': return Cube;
    case '~': return Negate;
    case 'F':
    case 'T': return None;
    default: throw std::invalid_argument(std::string("no function of the repertoire: ") + symbol);
  }
}

// The parameter names of a helper's code: r, v or x (and y).
std::string Parameters(Helper helper, CodeLanguage language) {
  const bool c = language == CodeLanguage::C;
  if (helper == BelowInfinity || helper == Finite || helper == Program) return c ? "double r" : "r";
  if (helper == Whole) return c ? "double v" : "v";
  // For example, Remainder gives "double x, double y" in C and "x, y" in Python, and SquareRoot
  // gives "double x" or "x".
  const bool two = helper >= Add && helper <= Power;
  if (c) return two ? "double x, double y" : "double x";
  return two ? "x, y" : "x";
}

// A number as a double literal of the language that reads back as the same double.
std::string Literal(double value) {
  // The check skips any text containing '.', 'e' or 'n'. For example, 3 becomes 3.0, so C reads a
  // double rather than an int, while 2.5 and 1e-07 stay as they are.
  std::string text = ExactNumber(value);
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

class CodeWriter {
 public:
  // names_ is held by reference, so the names passed here must outlive the writer.
  CodeWriter(CodeLanguage language, const TerminalNames& names) : language_(language), names_(names) {}

  // Recursive over tree.nodes, with each node's children given as indices into the same vector. A
  // leaf is a constant, pi, or a variable named through names_.
  std::string Expression(const ExpressionTree& tree, std::int32_t index) {
    const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
    if (node.children.empty()) {
      if (node.symbol == ConstantTerminal) return Literal(node.value);
      // C gets pi as a literal that reads back as kPi, so both languages use the evaluator's
      // double.
      if (node.symbol == PiSymbol) return language_ == CodeLanguage::C ? Literal(kPi) : "np.pi";
      return NameOfTerminal(names_, node.symbol);
    }
    // Only the first two children are written. For example, children a and 2.0 under '/' give
    // gep_divide(a, 2.0).
    std::string arguments = Expression(tree, node.children[0]);
    if (node.children.size() > 1) arguments.append(", ").append(Expression(tree, node.children[1]));
    // Floor and ceiling have no failure test, so they become direct library calls with no helper
    // and mark nothing as used.
    if (node.symbol == 'F' || node.symbol == 'T') {
      const char* name = node.symbol == 'F' ? "floor" : "ceil";
      return (language_ == CodeLanguage::C ? std::string(name) : "np." + std::string(name)) + "(" + arguments + ")";
    }
    return Call(HelperOf(node.symbol), arguments);
  }

  // Marks the helper before returning its text. For example, Call(Divide, "a, b") gives
  // gep_divide(a, b) and marks both Divide and BelowInfinity.
  std::string Call(Helper helper, const std::string& arguments) {
    Use(helper);
    return std::string("gep_") + Helpers[helper].name + "(" + arguments + ")";
  }

  // The used helpers' code, each before those that call it.
  std::string HelperDefinitions() const {
    std::string text;
    // Walking in enum order puts each helper after those it calls, and an unused helper is skipped
    // entirely.
    for (std::size_t h = 0; h < HelperCount; ++h) {
      if (!used_[h]) continue;
      const auto helper = static_cast<Helper>(h);
      const std::string name = std::string("gep_") + Helpers[h].name;
      if (language_ == CodeLanguage::C) {
        // Whole returns a truth value, used with && in the C bodies, so it is declared int there.
        const char* type = helper == Whole ? "static int " : "static double ";
        text += type + name + "(" + Parameters(helper, language_) + ") " + Helpers[h].c + "\n";
      } else {
        // In Python, each body line after the first already carries its four-space indent inside
        // Helpers. Two blank lines follow each def.
        text += "def " + name + "(" + Parameters(helper, language_) + "):\n    " + Helpers[h].python + "\n\n\n";
      }
    }
    return text;
  }

 private:
  static constexpr double kPi = 3.141592653589793;  // the evaluator's pi, std::numbers::pi

  // Recursion stops at None or at a helper already marked, so each helper is visited once. The
  // longest chain is Power to Whole and BelowInfinity.
  void Use(Helper helper) {
    if (helper == None || used_[helper]) return;
    used_[helper] = true;
    for (Helper called : Helpers[helper].calls) Use(called);
  }

  CodeLanguage language_;
  const TerminalNames& names_;
  // Value-initialised to all false and indexed by Helper.
  std::array<bool, HelperCount> used_{};
};

// The variables the genes read, by their names.
std::set<std::string> NamesRead(const std::vector<ExpressionTree>& genes, const TerminalNames& names) {
  // Every leaf that is neither a constant nor pi counts as a variable. The set removes duplicates
  // and orders the names.
  std::set<std::string> read;
  for (const ExpressionTree& gene : genes) {
    for (const ExpressionNode& node : gene.nodes) {
      if (node.children.empty() && node.symbol != ConstantTerminal && node.symbol != PiSymbol) {
        read.insert(NameOfTerminal(names, node.symbol));
      }
    }
  }
  return read;
}

// The model's parameters: every named variable, or the variables the genes read (a when
// they read none).
std::vector<std::string> ParameterNames(const std::set<std::string>& read, const TerminalNames& names) {
  // With names, every name is taken in the order names iterates, read or not. Otherwise the sorted
  // names read are used. With neither, a single parameter a keeps model callable with one
  // argument.
  std::vector<std::string> parameters;
  for (const auto& [terminal, name] : names) parameters.push_back(name);
  if (!parameters.empty()) return parameters;
  parameters.assign(read.begin(), read.end());
  if (parameters.empty()) parameters.emplace_back("a");
  return parameters;
}

// The separator goes only between parts, and an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) text.append(text.empty() ? "" : separator).append(part);
  return text;
}

}  // namespace

std::string FaithfulProgram(const ProgramTrees& program, CodeLanguage language, const TerminalNames& names) {
  CodeWriter writer(language, names);
  std::vector<std::string> genes;
  // Each gene is written from its root node 0. Writing all of them before HelperDefinitions is
  // what fills used_.
  for (const ExpressionTree& gene : program.genes) genes.push_back(writer.Expression(gene, 0));
  // The genes summed as the evaluator sums them, then tested once.
  std::string value = writer.Call(Program, genes.empty() ? "0.0" : Joined(genes, " + "));
  // Scaling wraps the tested sum from outside. For example, intercept 1.5 and slope 2 give 1.5 +
  // 2.0 * gep_program(...), and the scaled value itself goes through no helper. With no genes, the
  // sum is 0.0.
  if (program.scaling) {
    value = Literal(program.scaling->intercept) + " + " + Literal(program.scaling->slope) + " * " + value;
  }
  // The read set serves twice: to choose the parameters when names is empty, and, in C, to flag
  // the parameters the genes never read.
  const std::set<std::string> read = NamesRead(program.genes, names);
  const std::vector<std::string> parameters = ParameterNames(read, names);
  if (language == CodeLanguage::C) {
    std::vector<std::string> declared;
    std::string unread;
    for (const std::string& parameter : parameters) {
      declared.push_back("double " + parameter);
      // The (void) cast keeps a C compiler from warning about a parameter the body does not
      // otherwise use.
      if (!read.contains(parameter)) unread += "  (void)" + parameter + ";  /* not read by the program */\n";
    }
    // Helper definitions come after math.h and before model, so every gep_ call in model refers to
    // a function already defined.
    return "/* The program as gep-lab's evaluator computes it: NAN where it has no value. */\n"
           "#include <math.h>\n\n" +
           writer.HelperDefinitions() + "\ndouble model(" + Joined(declared, ", ") + ") {\n" + unread + "  return " +
           value + ";\n}\n";
  }
  std::string text = "# The program as gep-lab's evaluator computes it: NaN where it has no value.\n"
                     "import numpy as np\n\n\n" +
                     writer.HelperDefinitions() + "def model(" + Joined(parameters, ", ") + "):\n";
  // np.asarray lets model take numbers or arrays alike, since np.where and the elementwise
  // operations accept both.
  for (const std::string& parameter : parameters) text += "    " + parameter + " = np.asarray(" + parameter + ", dtype=float)\n";
  // np.where computes both of its branches, so, for example, np.log of a negative x is evaluated
  // and then discarded. errstate silences the warnings this raises, and NaN is what remains at
  // such inputs.
  return text + "    with np.errstate(all=\"ignore\"):\n        return " + value + "\n";
}

}  // namespace gep::lab
