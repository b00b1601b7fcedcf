#pragma once
// Files named by a pattern such as "feynman/*.toml": '*' and '?' and [...] as a shell
// reads them, in any part of the path, relative to a folder.

#include <filesystem>
#include <string>
#include <vector>

namespace gep::lab {

// The regular files that `pattern` matches below `folder`, as paths relative to it written
// with '/', in natural order (digits compared as numbers: "2.toml" before "10.toml"). A
// name starting with '.' is matched only by a pattern part that starts with '.'. None
// when nothing matches or the folder cannot be read.
std::vector<std::string> MatchingFiles(const std::filesystem::path& folder, const std::string& pattern);

// Whether `a` comes before `b` in natural order.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace gep::lab
