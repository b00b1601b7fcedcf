#pragma once
// A line of a report as it may be quoted in a message.

#include <string>
#include <string_view>

namespace gep::lab {

// At most 40 characters in double quotes, unprintable bytes escaped (\t, \xNN).
std::string Excerpt(std::string_view line);

// A value as a message may quote it: itself up to 60 characters, otherwise its first 40
// followed by "... (N characters)", so that a message stays short whatever was given.
std::string Shortened(std::string_view value);

}  // namespace gep::lab
