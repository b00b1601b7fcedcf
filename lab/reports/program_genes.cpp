/*
 * Reads a report's chromosome text back into one expression tree per gene. The codes are cut into
 * genes at the settings' gene starts and lengths. For a run with constants, the text after the
 * codes is read first, so that each gene's constant leaves can take their values from its own
 * domain and constants.
 */
#include "lab/reports/program_genes.h"

#include <stdexcept>
#include <string>

#include "genome/gene_constants.h"
#include "report/constants_text.h"

namespace gep::lab {

std::vector<ExpressionTree> GenesOfProgram(const Settings& settings, std::string_view program) {
  const auto length = static_cast<std::size_t>(settings.ChromosomeLength());
  // Text beyond the codes is accepted, since it holds the constants.
  if (program.size() < length) {
    throw std::invalid_argument("a chromosome has " + std::to_string(length) + " symbols");
  }
  GeneConstants constants(settings, settings.HasConstants() ? 1 : 0);
  if (settings.HasConstants()) {
    if (const auto problem = ReadConstantsText(program.substr(length), settings, constants, 0)) {
      throw std::invalid_argument(*problem);
    }
  }
  std::vector<ExpressionTree> genes;
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    genes.push_back(ReadKExpression(
        program.substr(static_cast<std::size_t>(settings.GeneStart(g)), static_cast<std::size_t>(settings.GeneLength()))));
    if (settings.HasConstants()) SetConstantValues(genes.back(), constants.Domain(0, g), constants.Constants(0, g));
  }
  return genes;
}

}  // namespace gep::lab
