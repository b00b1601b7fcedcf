#include "lab/inputs/settings_text.h"
#include "lab/text/number_text.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace gep::lab {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted.append(1, '\\').append(1, c);
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Lengths(const std::vector<std::int32_t>& lengths) {
  std::string text;
  for (const std::int32_t length : lengths) text.append(text.empty() ? "" : ", ").append(std::to_string(length));
  return "[" + text + "]";
}

std::string Cases(const std::vector<FitnessCase>& cases) {
  std::string text;
  for (const FitnessCase& c : cases) {
    text.append(text.empty() ? "[" : ", [").append(ExactNumber(c.input)).append(", ").append(ExactNumber(c.target));
    text += "]";
  }
  return "[" + text + "]";
}

}  // namespace

std::string SettingsText(const Settings& s) {
  std::string text;
  const auto line = [&](const char* key, const std::string& value) { text.append(key).append(" = ").append(value) += '\n'; };
  line("population", std::to_string(s.populationSize));
  line("generations", std::to_string(s.generationLimit));
  line("genes", std::to_string(s.geneCount));
  line("head", std::to_string(s.headLength));
  line("functions", Quoted(s.functions));
  line("terminal", Quoted(std::string(1, s.terminal)));
  line("selection_range", ExactNumber(s.selectionRange));
  line("precision", ExactNumber(s.precision));
  line("cases", Cases(s.fitnessCases));
  line("mutation_rate", ExactNumber(s.mutationRate));
  line("one_point_recombination_rate", ExactNumber(s.onePointRecombinationRate));
  line("two_point_recombination_rate", ExactNumber(s.twoPointRecombinationRate));
  line("gene_recombination_rate", ExactNumber(s.geneRecombinationRate));
  line("gene_transposition_rate", ExactNumber(s.geneTranspositionRate));
  line("is_transposition_rate", ExactNumber(s.isTranspositionRate));
  line("is_element_lengths", Lengths(s.isElementLengths));
  line("ris_transposition_rate", ExactNumber(s.risTranspositionRate));
  line("ris_element_lengths", Lengths(s.risElementLengths));
  return text;
}

}  // namespace gep::lab
