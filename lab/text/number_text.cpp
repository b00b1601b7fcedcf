/*
 * Formats doubles with std::to_chars, which ignores the locale, either in the shortest form that
 * reads back exactly or to a fixed number of significant digits.
 */
#include "lab/text/number_text.h"

#include <array>
#include <charconv>

namespace gep::lab {
namespace {

std::string Text(double value, int significantDigits) {
  std::array<char, 64> text;
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, significantDigits).ptr;
  return {text.data(), end};
}

}  // namespace

std::string ExactNumber(double value) {
  std::array<char, 64> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return {text.data(), end};
}

// For 1234567.8 this gives "1234568", while HeaderFigure gives "1.23457e+06".
std::string ListingFigure(double value) { return Text(value, 7); }

std::string HeaderFigure(double value) { return Text(value, 6); }

}  // namespace gep::lab
