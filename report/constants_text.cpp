/*
 * Writes the per-gene constant blocks of one chromosome and reads them back strictly.
 * ConstantsText joins each gene's domain indices and constants. ReadConstantsText walks the text
 * with a narrowing view, writing each index and value into the chromosome's storage as soon as it
 * reads. On a refusal, chromosome `c` is therefore left partly overwritten, and the message names
 * the gene counted from 1.
 */
#include "report/constants_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace gep {

namespace {

// std::to_chars with no format gives the shortest text that reads back as the same double. 32
// characters hold any such text.
std::string ShortestText(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

// The text up to the first of `ends` (or all of it), taken off `rest`.
std::string_view TakeUntil(std::string_view& rest, std::string_view ends) {
  // find_first_of gives npos when no end is found, which min turns into the whole rest, leaving
  // `rest` empty.
  const std::size_t at = std::min(rest.find_first_of(ends), rest.size());
  const std::string_view taken = rest.substr(0, at);
  rest.remove_prefix(at);
  return taken;
}

}  // namespace

std::string ConstantsText(const GeneConstants& constants, std::int32_t c) {
  std::string text;
  // With no constants the loop writes nothing, so the text is empty.
  for (std::int32_t g = 0; g < constants.GeneCount() && !constants.Empty(); ++g) {
    text += '{';
    const auto domain = constants.Domain(c, g);
    for (std::size_t i = 0; i < domain.size(); ++i) text.append(i == 0 ? "" : ",").append(std::to_string(domain[i]));
    text += '/';
    const auto values = constants.Constants(c, g);
    for (std::size_t i = 0; i < values.size(); ++i) text.append(i == 0 ? "" : ",").append(ShortestText(values[i]));
    text += '}';
  }
  return text;
}

std::optional<std::string> ReadConstantsText(std::string_view text, const Settings& settings,
                                             GeneConstants& constants, std::int32_t c) {
  std::string_view rest = text;
  // The count comes from `settings`, so `constants` must be made for the same gene count.
  for (std::int32_t g = 0; g < settings.geneCount; ++g) {
    const std::string gene = "gene " + std::to_string(g + 1);
    if (!rest.starts_with('{')) return "expected the constants of " + gene + ", \"{\"";
    rest.remove_prefix(1);
    const auto domain = constants.Domain(c, g);
    for (std::size_t i = 0; i < domain.size(); ++i) {
      const std::string_view index = TakeUntil(rest, ",/}");
      std::int32_t value = -1;
      const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), value);
      // Comparing with the printed number refuses text that reads but is not written that way,
      // such as "01" for 1.
      if (index.empty() || error != std::errc{} || end != index.data() + index.size() || value < 0 ||
          value >= settings.constants || std::to_string(value) != index) {
        return "the domain of " + gene + " holds \"" + std::string(index) + "\", not an index 0 ... " +
               std::to_string(settings.constants - 1);
      }
      domain[i] = value;
      // Every index but the last is followed by ",", and the last by "/". A domain of 3 reads
      // "0,2,1/".
      const char next = i + 1 < domain.size() ? ',' : '/';
      if (!rest.starts_with(next)) {
        return "the domain of " + gene + " is not " + std::to_string(domain.size()) + " indices and then \"/\"";
      }
      rest.remove_prefix(1);
    }
    const auto values = constants.Constants(c, g);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string_view number = TakeUntil(rest, ",}");
      double value = 0.0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      // from_chars accepts "inf" and "nan", so isfinite is what refuses them.
      if (number.empty() || error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) {
        return "the constants of " + gene + " hold \"" + std::string(number) + "\", not a finite number";
      }
      values[i] = value;
      const char next = i + 1 < values.size() ? ',' : '}';
      if (!rest.starts_with(next)) {
        return "the constants of " + gene + " are not " + std::to_string(values.size()) + " numbers and then \"}\"";
      }
      rest.remove_prefix(1);
    }
  }
  // Anything after the last gene's "}" is refused, so one text holds exactly one chromosome.
  if (!rest.empty()) return "text after the constants of the last gene: \"" + std::string(rest) + "\"";
  return std::nullopt;
}

}  // namespace gep
