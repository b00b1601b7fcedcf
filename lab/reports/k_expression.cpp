/*
 * Turns a gene's symbols into an ExpressionTree and writes that tree back as infix text.
 * ReadKExpression reads the symbols breadth-first, level by level, using Arity to size each next
 * level, then links every node to its children in that same order. SetConstantValues later fills
 * in the constant leaves from a gene's domain. Format walks the tree from node 0, passing each
 * child its parent's precedence and side, so that only the brackets needed to keep the meaning are
 * written. InfixFormula starts it at precedence 0, so the whole formula is never bracketed.
 */
#include "lab/reports/k_expression.h"

#include <stdexcept>

#include "genome/symbols.h"
#include "lab/text/number_text.h"

namespace gep::lab {
namespace {

// Functions take their arity from ArityOfFunction. Letters, pi and the constant terminal take
// none, so they end a branch. Any other symbol throws, which is how ReadKExpression rejects a bad
// gene.
std::int32_t Arity(char symbol) {
  if (const std::int32_t arity = ArityOfFunction(symbol); arity > 0) return arity;
  if ((symbol >= 'a' && symbol <= 'z') || IsConstantSymbol(symbol) || symbol == ConstantTerminal) return 0;
  throw std::invalid_argument(std::string("'") + symbol + "' is neither a function of \"" +
                              std::string(FunctionRepertoire) + "\" nor a terminal");
}


// A higher value binds tighter. 0, passed at the root and to call arguments, means no bracket is
// ever needed there.
constexpr int Sum = 1, Product = 2, Power = 3, Atom = 4;

int Precedence(char symbol) {
  switch (symbol) {
    case '+':
    case '-': return Sum;
    case '~': return Sum;  // -x: bracketed as the right operand of + and -, and inside * and /
    case '*':
    case '/':
    case 'V': return Product;  // 1/x
    case 'P':
    case 'U':
    case 'K': return Power;  // x^2, x^3
    default: return Atom;  // terminals and calls
  }
}

// The node's formula; `parentPrecedence` and `rightOperand` decide whether it needs brackets.
std::string Format(const ExpressionTree& tree, std::int32_t index, int parentPrecedence, bool rightOperand,
                   const TerminalNames& names) {
  const ExpressionNode& node = tree.nodes[static_cast<std::size_t>(index)];
  // A negative constant is bracketed everywhere except at the root or as a call argument, e.g.
  // a-(-2) and (-2)*a, so its sign never reads as a subtraction.
  if (node.children.empty() && node.symbol == ConstantTerminal) {
    const std::string text = ExactNumber(node.value);
    return node.value < 0.0 && parentPrecedence > 0 ? "(" + text + ")" : text;
  }
  if (node.children.empty()) return node.symbol == PiSymbol ? "pi" : NameOfTerminal(names, node.symbol);
  if (const char* name = CallName(node.symbol)) {
    // Call arguments get precedence 0 because the call's own parentheses already delimit them.
    std::string text = std::string(name).append("(").append(Format(tree, node.children[0], 0, false, names));
    if (node.children.size() > 1) text.append(",").append(Format(tree, node.children[1], 0, false, names));
    return text.append(")");
  }
  const int own = Precedence(node.symbol);
  // A unary operator formats its operand as a right operand at its own precedence, so an operand
  // of equal or lower precedence is bracketed: -(a-b), 1/(a*b), (a^b)^2.
  if (node.children.size() == 1) {
    std::string text;
    switch (node.symbol) {
      // Built by appending: GCC 12 warns (-Wrestrict) on "-" + text.
      case '~': text = std::string("-").append(Format(tree, node.children[0], own, true, names)); break;
      case 'V': text = std::string("1/").append(Format(tree, node.children[0], own, true, names)); break;
      default: text = Format(tree, node.children[0], own, true, names) + (node.symbol == 'U' ? "^2" : "^3"); break;
    }
    // The unary result itself is bracketed under a tighter parent, or as a right operand of equal
    // precedence: a*(-b) and a+(-b), but -b+a.
    const bool brackets = own < parentPrecedence || (rightOperand && own == parentPrecedence);
    return brackets ? "(" + text + ")" : text;
  }
  const std::string operation = node.symbol == 'P' ? "^" : std::string(1, node.symbol);
  // The right operand of - and / needs brackets at equal precedence: a-(a+a), a/(a*a);
  // a power in a power is bracketed on either side: (a^a)^a, a^(a^a).
  const bool bracketsRight = node.symbol == '-' || node.symbol == '/' || node.symbol == 'P';
  // The left operand is bracketed at equal precedence only under P. So a-b-c and a/b*c stay as
  // written, while the left power of a power becomes (a^b)^c.
  std::string text = Format(tree, node.children[0], own, node.symbol == 'P', names) + operation +
                     Format(tree, node.children[1], own, bracketsRight, names);
  const bool brackets = own < parentPrecedence || (rightOperand && own == parentPrecedence);
  if (!brackets) return text;
  return std::string("(").append(text).append(")");
}

}  // namespace

const char* CallName(char symbol) {
  switch (symbol) {
    case 'Q': return "sqrt";
    case 'F': return "floor";
    case 'T': return "ceil";
    case 'E': return "exp";
    case 'L': return "log";
    case '%': return "rem";
    case 'S': return "sin";
    case 'C': return "cos";
    case 'N': return "tan";
    case 'H': return "tanh";
    case 'I': return "asin";
    case 'O': return "acos";
    case 'A': return "atan";
    case 'B': return "abs";
    default: return nullptr;
  }
}

// Example: "+*aaab" reads "+", then the two symbols "*a", then the two "aa" that * needs. Since a
// takes no arguments the next width is 0, and the trailing b is never read. The nodes are thus
// exactly the gene's first five symbols.
ExpressionTree ReadKExpression(std::string_view gene) {
  ExpressionTree tree;
  std::size_t levelStart = 0;
  std::size_t levelWidth = 1;
  while (levelWidth > 0) {
    // The gene must hold every symbol its levels ask for. A shorter one throws rather than leaving
    // a node short of children.
    if (levelStart + levelWidth > gene.size()) throw std::invalid_argument("the gene ends inside its expression");
    std::size_t nextWidth = 0;
    for (std::size_t p = levelStart; p < levelStart + levelWidth; ++p) {
      tree.nodes.push_back(ExpressionNode{gene[p], {}});
      nextWidth += static_cast<std::size_t>(Arity(gene[p]));
    }
    levelStart += levelWidth;
    levelWidth = nextWidth;
  }
  // Children are the next unclaimed nodes in reading order, parent by parent.
  std::size_t nextChild = 1;
  // Because the nodes are stored breadth-first, each parent's children are the next unassigned
  // indices. In the example, + gets 1 and 2, and * gets 3 and 4.
  for (ExpressionNode& node : tree.nodes) {
    for (std::int32_t i = 0; i < Arity(node.symbol); ++i) node.children.push_back(static_cast<std::int32_t>(nextChild++));
  }
  return tree;
}

void SetConstantValues(ExpressionTree& tree, std::span<const std::int32_t> domain, std::span<const double> constants) {
  std::size_t k = 0;
  for (ExpressionNode& node : tree.nodes) {
    if (node.symbol != ConstantTerminal) continue;
    if (k >= domain.size()) throw std::invalid_argument("more constant leaves than the gene's domain has places");
    // k counts constant leaves in reading order, and domain[k] picks which entry of `constants`
    // the k-th leaf takes, so two leaves may take the same constant.
    node.value = constants[static_cast<std::size_t>(domain[k++])];
  }
}

// The coding region is a prefix because the tree's nodes are exactly the gene's first nodes.size()
// symbols, e.g. "+*aaa" of "+*aaab".
std::string_view CodingRegion(std::string_view gene) { return gene.substr(0, ReadKExpression(gene).nodes.size()); }

std::string InfixFormula(const ExpressionTree& tree, const TerminalNames& names) {
  return Format(tree, 0, 0, false, names);
}

std::string NameOfTerminal(const TerminalNames& names, char terminal) {
  const auto found = names.find(terminal);
  return found == names.end() ? std::string(1, terminal) : found->second;
}

}  // namespace gep::lab
