/*
 * Expands a glob pattern into the regular files it names. PartsOf splits the pattern at '/', then
 * Match walks one folder level per part, testing each entry name with fnmatch. It descends only
 * into directories until the last part, where only regular files count. The paths are rebuilt with
 * '/' from the matched names and sorted with NaturalLess, which compares runs of digits by their
 * numeric value and all other characters one by one.
 */
#include "lab/inputs/file_pattern.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace gep::lab {
namespace {

// Empty parts from leading, trailing or repeated slashes are dropped, so "/a//b/" gives the two
// parts a and b.
std::vector<std::string> PartsOf(const std::string& pattern) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : pattern) {
    if (c != '/') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Every match of parts[next...] below `folder`, whose path so far is `prefix`.
void Match(const std::filesystem::path& folder, const std::vector<std::string>& parts, std::size_t next,
           const std::string& prefix, std::vector<std::string>& found) {
  const bool last = next + 1 == parts.size();
  const std::string& part = parts[next];
  std::error_code error;
  // With the error_code form, a folder that cannot be opened gives no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // FNM_PERIOD makes a leading '.' of a name match only a literal '.' in the pattern part.
    if (::fnmatch(part.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    std::string path = prefix;
    if (!path.empty()) path += '/';
    path += name;
    std::error_code kindError;
    if (last) {
      if (entry.is_regular_file(kindError)) found.push_back(path);
    } else if (entry.is_directory(kindError)) {
      Match(entry.path(), parts, next + 1, path, found);
    }
  }
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (digitA && digitB) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
      while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
      // Compare the numbers without leading zeros: the longer is the larger.
      std::string_view numberA(a.data() + i, endA - i), numberB(b.data() + j, endB - j);
      while (numberA.size() > 1 && numberA.front() == '0') numberA.remove_prefix(1);
      while (numberB.size() > 1 && numberB.front() == '0') numberB.remove_prefix(1);
      // For example, "007" against "10" compares the trimmed "7" with "10", and the shorter number
      // is the smaller one.
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
      if (numberA != numberB) return numberA < numberB;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One string ran out first, and the shorter rest comes first: "file" before "file2".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // equal but for leading zeros: any fixed order
}

std::vector<std::string> MatchingFiles(const std::filesystem::path& folder, const std::string& pattern) {
  const std::vector<std::string> parts = PartsOf(pattern);
  std::vector<std::string> found;
  if (parts.empty()) return found;
  const bool absolute = pattern.starts_with('/');
  // An absolute pattern is walked from the root with an empty prefix, so its leading '/' is put
  // back on every result below.
  const std::filesystem::path start = absolute ? "/" : (folder.empty() ? "." : folder);
  Match(start, parts, 0, "", found);
  if (absolute) {
    for (std::string& path : found) path = std::string(1, '/').append(path);
  }
  std::sort(found.begin(), found.end(), NaturalLess);
  return found;
}

}  // namespace gep::lab
