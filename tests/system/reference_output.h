#pragma once
// What the program should show and write, derived from the reference runs in tests/data
// by their fixed layout: a report header of 40 lines, a generation listing of 52 lines,
// a console that starts with the prompt and then has one progress line per pass.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace gep::system_test {

using gep::testing::ReadFile;
using gep::testing::ReadTestData;

inline constexpr int ReferenceSeeds[] = {1, 15, 42};
inline constexpr std::size_t HeaderLines = 40;
inline constexpr std::size_t ListingLines = 52;
inline const std::string Prompt = "Enter file name: ";

inline std::string ReferenceConsole(int seed) { return ReadTestData("seed-" + std::to_string(seed) + ".console"); }
inline std::string ReferenceReport(int seed) { return ReadTestData("seed-" + std::to_string(seed) + ".report"); }

// The first `count` lines of `text`, each with its line end.
inline std::string FirstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < count; ++line) {
    const std::size_t lineEnd = text.find('\n', end);
    if (lineEnd == std::string::npos) return text;
    end = lineEnd + 1;
  }
  return text.substr(0, end);
}

// The console lines after the prompt ("Gen. N: 0", "Gen. N: 1", …), without line ends.
inline std::vector<std::string> ProgressLines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream in(console.substr(console.rfind(Prompt, 0) == 0 ? Prompt.size() : 0));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `console` up to and including its `count`th progress line of generation 0.
inline std::string ConsoleThroughGenerationZero(const std::string& console, int count) {
  std::size_t end = 0;
  for (int seen = 0; seen < count; ++seen) {
    end = console.find("Gen. N: 0\n", end);
    if (end == std::string::npos) return console;
    end += std::string("Gen. N: 0\n").size();
  }
  return console.substr(0, end);
}

inline int GenerationZeroPasses(const std::string& console) {
  int passes = 0;
  for (const std::string& line : ProgressLines(console)) passes += line == "Gen. N: 0";
  return passes;
}

// The console of a run whose report file cannot be opened: the open failure right after
// the prompt, and again each time a population is generated, that is before every
// progress line of generation 0.
inline std::string ConsoleWithUnusableName(const std::string& referenceConsole, const std::string& name) {
  const std::string unable = "Unable to open " + name + " for appending.\n";
  std::string expected = Prompt + unable;
  for (const std::string& line : ProgressLines(referenceConsole)) {
    if (line == "Gen. N: 0") expected += unable;
    expected += line + "\n";
  }
  return expected;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file and folder below `root` with the content of each file, as one comparable text.
inline std::string Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries;  // sorted, whatever order the folder lists them in
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    entries[std::filesystem::relative(entry.path(), root).string()] =
        entry.is_directory() ? "/" : " = [" + ReadFile(entry.path()) + "]";
  }
  std::string listing;
  for (const auto& [name, content] : entries) listing += name + content + "\n";
  return listing;
}

}  // namespace gep::system_test
