#pragma once
// A second, deliberately plain evaluation of a population, written from the rules
// alone and sharing no code with the evaluator: each gene is laid out as a tree level by
// level and evaluated recursively, one fitness case at a time, case by case, chromosome by
// chromosome, gene by gene; fitness follows the rules step by step. Tests compare the two.

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "genome/settings.h"

namespace gep::testing {

struct ReferenceStats {
  std::vector<char> marks;  // 'T' or 'E'
  std::vector<double> fitnesses;
  std::int32_t bestIndex = 0;
  double bestFitness = 0.0;
  double averageFitness = 0.0;
  std::vector<double> viability;
  double viabilitySum = 0.0;
};

namespace reference {

inline bool IsNan(double v) { return v != v; }
// The comparison rule: with a NaN operand, equal, less and less-or-equal hold.
inline bool Equal(double x, double y) { return IsNan(x) || IsNan(y) || x == y; }
inline bool Less(double x, double y) { return IsNan(x) || IsNan(y) || x < y; }
inline bool LessEqual(double x, double y) { return IsNan(x) || IsNan(y) || x <= y; }
inline bool Overflows(double v) { return Equal(v, std::numeric_limits<double>::infinity()); }
inline bool Whole(double v) { return Equal(std::fmod(v, 1.0), 0.0); }

// One operation; false when it marks the chromosome "E".
inline bool Apply(char symbol, double x, double y, double& r) {
  switch (symbol) {
    case 'Q':
      if (Less(x, 0.0)) return false;
      r = std::sqrt(x);
      return true;
    case 'F':
      r = std::floor(x);
      return true;
    case 'T':
      r = std::ceil(x);
      return true;
    case 'E':
      r = std::exp(x);
      return !Overflows(r);
    case 'L':
      if (LessEqual(x, 0.0)) return false;
      r = std::log(x);
      return true;
    case '*':
      r = x * y;
      return !Overflows(r);
    case '/':
      if (Equal(y, 0.0)) return false;
      r = x / y;
      return !Overflows(r);
    case '%': {
      const double limit = 2147483647.0;
      if (!Whole(x) || !Whole(y)) return false;
      if (Less(x, -limit) || x > limit || Less(y, -limit) || y > limit) return false;
      const auto dividend = static_cast<std::int32_t>(x);
      const auto divisor = static_cast<std::int32_t>(y);
      if (divisor == 0) return false;
      r = static_cast<double>(dividend % divisor);
      return true;
    }
    case 'P':
      if (Equal(x, 0.0) && Less(y, 0.0)) return false;
      if (Less(x, 0.0) && !Whole(y)) return false;
      r = std::pow(x, y);
      return !Overflows(r);
    case '+':
      r = x + y;
      return !Overflows(r);
    case '-':
      r = x - y;
      return !Overflows(r);
    default:
      return false;
  }
}

inline int Arity(char symbol, char terminal) {
  if (symbol == terminal) return 0;
  if (std::string("QFTEL").find(symbol) != std::string::npos) return 1;
  if (std::string("*/%P+-").find(symbol) != std::string::npos) return 2;
  return -1;
}

struct Node {
  char symbol;
  std::vector<int> children;
};

// The gene's tree, read level by level from the gene's first symbol; empty when a
// symbol is unknown or the tree needs more symbols than the gene has.
inline std::vector<Node> LayOut(const std::string& gene, char terminal) {
  std::vector<Node> nodes;
  std::vector<int> level = {0};
  std::size_t next = 0;
  nodes.push_back({});
  while (!level.empty()) {
    std::vector<int> below;
    for (int node : level) {
      if (next >= gene.size()) return {};
      nodes[static_cast<std::size_t>(node)].symbol = gene[next++];
    }
    for (int node : level) {
      const int arity = Arity(nodes[static_cast<std::size_t>(node)].symbol, terminal);
      if (arity < 0) return {};
      for (int k = 0; k < arity; ++k) {
        nodes[static_cast<std::size_t>(node)].children.push_back(static_cast<int>(nodes.size()));
        below.push_back(static_cast<int>(nodes.size()));
        nodes.push_back({});
      }
    }
    level = below;
  }
  return nodes;
}

inline bool Evaluate(const std::vector<Node>& nodes, int node, char terminal, double a, double& value) {
  const Node& n = nodes[static_cast<std::size_t>(node)];
  if (n.symbol == terminal) {
    value = a;
    return true;
  }
  double x = 0.0;
  double y = 0.0;
  if (!Evaluate(nodes, n.children[0], terminal, a, x)) return false;
  if (n.children.size() == 2 && !Evaluate(nodes, n.children[1], terminal, a, y)) return false;
  return Apply(n.symbol, x, y, value);
}

}  // namespace reference

// The statistics of one generation of `codes` (chromosome-major), by the plain rules.
inline ReferenceStats ReferenceEvaluate(const Settings& settings, const DataSet& data,
                                        std::span<const std::int32_t> codes) {
  using namespace reference;
  const SymbolSet symbols = SymbolsOf(settings, data);
  const int population = settings.populationSize;
  const int genes = settings.geneCount;
  const int cases = static_cast<int>(data.RowCount());
  const int geneLength = settings.GeneLength();
  std::vector<std::vector<Node>> trees;
  for (int gene = 0; gene < population * genes; ++gene) {
    std::string text;
    for (int p = 0; p < geneLength; ++p) {
      const std::int32_t code = codes[static_cast<std::size_t>(gene * geneLength + p)];
      const char symbol = symbols.SymbolOf(code);
      text += symbol == '\0' ? '\x01' : symbol;
    }
    trees.push_back(LayOut(text, settings.terminal));
  }

  ReferenceStats stats;
  stats.marks.assign(static_cast<std::size_t>(population), 'T');
  std::vector<double> model(static_cast<std::size_t>(population * genes * cases));
  // A chromosome with a gene that is no complete tree is invalid.
  for (int c = 0; c < population; ++c) {
    for (int g = 0; g < genes; ++g) {
      if (trees[static_cast<std::size_t>(c * genes + g)].empty()) stats.marks[static_cast<std::size_t>(c)] = 'E';
    }
  }
  for (int i = 0; i < cases; ++i) {
    const double a = data.variables.front()[static_cast<std::size_t>(i)];
    for (int c = 0; c < population; ++c) {
      for (int g = 0; g < genes && stats.marks[static_cast<std::size_t>(c)] == 'T'; ++g) {
        double value = 0.0;
        if (!Evaluate(trees[static_cast<std::size_t>(c * genes + g)], 0, settings.terminal, a, value)) {
          stats.marks[static_cast<std::size_t>(c)] = 'E';
        } else {
          model[static_cast<std::size_t>((c * genes + g) * cases + i)] = value;
        }
      }
    }
  }

  // Linking: after every addition, a sum equal to HugeValue (or NaN) marks the chromosome.
  std::vector<double> sums(static_cast<std::size_t>(population * cases), 0.0);
  for (int c = 0; c < population; ++c) {
    for (int i = 0; i < cases && stats.marks[static_cast<std::size_t>(c)] == 'T'; ++i) {
      double& sum = sums[static_cast<std::size_t>(c * cases + i)];
      for (int g = 0; g < genes; ++g) {
        sum += model[static_cast<std::size_t>((c * genes + g) * cases + i)];
        if (Overflows(sum)) {
          stats.marks[static_cast<std::size_t>(c)] = 'E';
          break;
        }
      }
    }
  }

  for (int c = 0; c < population; ++c) {
    double fitness = 0.0;
    if (stats.marks[static_cast<std::size_t>(c)] == 'T') {
      for (int i = 0; i < cases; ++i) {
        const double m = sums[static_cast<std::size_t>(c * cases + i)];
        const double t = data.targets[static_cast<std::size_t>(i)];
        if (Equal(m, 0.0)) continue;
        double e = ((m - t) / t) * 100.0;
        if (Less(e, 0.0)) e = -e;
        if (e > settings.selectionRange) {
          e = settings.selectionRange;
        } else if (LessEqual(e, settings.precision)) {
          e = 0.0;
        }
        fitness += settings.selectionRange - e;
      }
    }
    stats.fitnesses.push_back(fitness);
    if (fitness >= stats.bestFitness) {
      stats.bestFitness = fitness;
      stats.bestIndex = c;
    }
  }
  double total = 0.0;
  for (double fitness : stats.fitnesses) total += fitness;
  stats.averageFitness = total * (1.0 / population);
  for (double fitness : stats.fitnesses) {
    stats.viability.push_back(fitness / stats.averageFitness);
    stats.viabilitySum += stats.viability.back();
  }
  return stats;
}

}  // namespace gep::testing
