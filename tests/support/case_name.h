// Short test names for table cases given in words or in text, so that the test log reads
// the same in every build and says what each case is.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace gep::testing {

// The words of `text` run together with a capital each, in letters, digits and underscores
// only, as test names allow: "selection_range = 12.5" -> "SelectionRange12_5". Two numbers
// in a row stay apart by "_" ("[4, 1]" -> "4_1"), a minus sign before a digit reads "Minus"
// ("-0" -> "Minus0"); every other character only ends a word.
inline std::string JoinedWords(std::string_view text) {
  const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::string name;
  bool wordStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      if (wordStart && isDigit(c) && !name.empty() && isDigit(name.back())) name += '_';
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
      continue;
    }
    if (c == '-' && i + 1 < text.size() && isDigit(text[i + 1])) name += "Minus";
    wordStart = true;
  }
  return name;
}

// The test name of a case described in words: the description less a leading article and
// any part in parentheses, as JoinedWords ("a header after the first row" ->
// "HeaderAfterTheFirstRow", "an input of 0 (only ...)" -> "InputOf0"). A description that
// would give more than 48 characters gives its part before the first comma. Should two cases
// of a table come out alike, the test program stops at its start and names both.
inline std::string CaseName(std::string_view description) {
  for (const std::string_view article : {"a ", "an ", "the "}) {
    if (description.starts_with(article)) {
      description.remove_prefix(article.size());
      break;
    }
  }
  std::string words;
  int parentheses = 0;
  for (const char c : description) {
    if (c == '(') {
      ++parentheses;
    } else if (c == ')' && parentheses > 0) {
      --parentheses;
    } else if (parentheses == 0) {
      words += c;
    }
  }
  const std::string name = JoinedWords(words);
  if (name.size() <= 48 || words.find(',') == std::string::npos) return name;
  return JoinedWords(std::string_view(words).substr(0, words.find(',')));
}

}  // namespace gep::testing
