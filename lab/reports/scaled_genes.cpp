/*
 * Rewrites each gene as the product of the slope and that gene, then appends the intercept as a
 * one-node gene, so the plain sum of the returned genes is a + b*(sum of the genes).
 */
#include "lab/reports/scaled_genes.h"

#include "genome/symbols.h"

namespace gep::lab {
namespace {

ExpressionNode ConstantNode(double value) { return {ConstantTerminal, {}, value}; }

// b*gene: the product at node 0, b at node 1, the gene's nodes from node 2 on.
ExpressionTree TimesSlope(const ExpressionTree& gene, double slope) {
  constexpr std::int32_t Shift = 2;
  ExpressionTree product;
  product.nodes.push_back({'*', {1, Shift}, 0.0});
  product.nodes.push_back(ConstantNode(slope));
  for (ExpressionNode node : gene.nodes) {
    // The product and slope take nodes 0 and 1, so every child index moves up by two; a gene's
    // node 1 becomes node 3.
    for (std::int32_t& child : node.children) child += Shift;
    product.nodes.push_back(std::move(node));
  }
  return product;
}

}  // namespace

std::vector<ExpressionTree> ScaledGenes(const std::vector<ExpressionTree>& genes, const LinearScaling& scaling) {
  std::vector<ExpressionTree> scaled;
  for (const ExpressionTree& gene : genes) scaled.push_back(TimesSlope(gene, scaling.slope));
  scaled.push_back({{ConstantNode(scaling.intercept)}});
  return scaled;
}

}  // namespace gep::lab
