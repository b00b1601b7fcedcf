/*
 * Quotes message text cut to a fixed length, so that a long or binary value cannot swamp the
 * message.
 */
#include "lab/text/line_excerpt.h"

#include <cstdio>
#include <string>

namespace gep::lab {

std::string Excerpt(std::string_view line) {
  std::string text;
  // The limit counts input bytes, not output: 40 control bytes become 160 characters of escapes.
  for (std::size_t i = 0; i < line.size() && i < 40; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += static_cast<char>(byte);
    }
  }
  if (line.size() > 40) text += "...";
  return "\"" + text + "\"";
}

std::string Shortened(std::string_view value) {
  if (value.size() <= 60) return std::string(value);
  return std::string(value.substr(0, 40)) + "... (" + std::to_string(value.size()) + " characters)";
}

}  // namespace gep::lab
