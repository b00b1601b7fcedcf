#pragma once
// A line of a report as it may be quoted in a message.

#include <string>
#include <string_view>

namespace gep::lab {

// At most 40 characters in double quotes, unprintable bytes escaped (\t, \xNN).
std::string Excerpt(std::string_view line);

}  // namespace gep::lab
