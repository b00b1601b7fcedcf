#pragma once
// The size of an expressed program: the nodes of its genes' expression trees and the
// additions that link them. What a gene holds past its expression (its non-coding
// region) is no part of the program and does not count.

#include <cstdint>
#include <span>

#include "evaluation/gene_expression.h"

namespace gep {

// `chromosome` holds genes of `geneLength` codes each: the sum of their expression
// lengths and one node for each addition between two genes.
std::int32_t ProgramSize(std::span<const std::int32_t> chromosome, std::int32_t geneLength, const CodeTable& table);

}  // namespace gep
