/*
 * Reads a CSV file of another method's runs into StudyRuns of the study's configurations.
 * PeerRunsReader first maps each problem name of the study to its configuration index and insists
 * that the problem is the study's only varied setting. Blank lines are skipped; the first other
 * line is the header, which locates each required column by name, and each later row becomes one
 * run whose model is judged by JudgeModel. Between rows it keeps the column positions, the
 * header's width, the method of the first row and the problem and seed pairs already read. Every
 * rejection goes through Fail as a PeerRunsError naming the file and line.
 */
#include "lab/studies/peer_runs.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "lab/inputs/formula_variables.h"
#include "lab/inputs/input_files.h"
#include "lab/text/line_excerpt.h"
#include "lab/text/table_text.h"

namespace gep::lab {
namespace {

// Must list the names in the order of the Column enum below, since positions_ is indexed by that
// enum.
constexpr const char* Columns[] = {"method", "problem", "seed", "model", "seconds", "evaluations"};
enum Column { Method, Problem, Seed, Model, Seconds, Evaluations, ColumnCount };

// The whole text must be a number of this type: "12.5x", "" and "4294967296" for std::uint32_t all
// give nullopt.
template <typename Number>
std::optional<Number> NumberOf(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

class PeerRunsReader {
 public:
  // emplace keeps the first index when two configurations name the same problem.
  PeerRunsReader(const Study& study, const std::filesystem::path& file) : study_(study), file_(file.string()) {
    for (const StudyConfiguration& configuration : study.configurations) {
      configurationOf_.emplace(configuration.problem, configuration.index);
    }
  }

  std::vector<StudyRun> Read() {
    // Only a study whose sole varied key is the problem is accepted, since each row is matched to
    // a configuration by its problem alone.
    if (!study_.OverProblems() || study_.variedKeys.size() != 1) {
      throw PeerRunsError(file_ + ": the runs of another method are summed up for a study that varies the problem "
                                  "alone; " + study_.file.string() + " varies " + VariedList());
    }
    std::ifstream in;
    if (const std::string refusal = OpenInputFile(file_, in); !refusal.empty()) {
      throw PeerRunsError(file_ + ": " + refusal);
    }
    std::string line;
    std::int64_t number = 0;
    std::vector<StudyRun> runs;
    bool headerRead = false;
    while (std::getline(in, line)) {
      ++number;
      // Lines of only spaces, tabs or carriage returns are skipped but still counted, so reported
      // line numbers match the file.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      const auto fields = CsvFields(line);
      // Fail never returns, so `*fields` below always holds a value.
      if (!fields) Fail(number, "a quoted field does not close");
      if (!headerRead) {
        ReadHeader(*fields, number);
        headerRead = true;
        continue;
      }
      runs.push_back(RunOf(*fields, number));
    }
    if (!headerRead) Fail(0, std::string("no header line; the columns are ") + PeerRunColumns);
    return runs;
  }

 private:
  // Gives "file:12: text" for a line, or "file: text" when `line` is 0.
  [[noreturn]] void Fail(std::int64_t line, const std::string& text) const {
    throw PeerRunsError(file_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + text);
  }

  std::string VariedList() const {
    std::string list;
    // Joins keys with " and ", as in "problem and seed".
    for (const std::string& key : study_.variedKeys) list.append(list.empty() ? "" : " and ").append(key);
    return list;
  }

  // Each required column must appear exactly once, in any order; extra columns are allowed and
  // ignored, but they count toward the width every row must have.
  void ReadHeader(const std::vector<std::string>& fields, std::int64_t line) {
    for (int column = 0; column < ColumnCount; ++column) {
      bool found = false;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k] != Columns[column]) continue;
        if (found) Fail(line, "column " + std::string(Columns[column]) + " is named twice");
        positions_[column] = k;
        found = true;
      }
      if (!found) {
        Fail(line, "no column " + std::string(Columns[column]) + "; the columns are " + PeerRunColumns);
      }
    }
    width_ = fields.size();
  }

  StudyRun RunOf(const std::vector<std::string>& fields, std::int64_t line) {
    // Every row must have exactly as many fields as the header, so field positions are the same on
    // every row.
    if (fields.size() != width_) {
      Fail(line, std::to_string(fields.size()) + " fields; the header has " + std::to_string(width_));
    }
    const auto field = [&](Column column) -> const std::string& { return fields[positions_[column]]; };
    // The first data row fixes the method; any later row with another method is rejected.
    if (method_.empty()) method_ = field(Method);
    if (field(Method) != method_) {
      Fail(line, "method " + Shortened(field(Method)) + " after " + Shortened(method_) + "; a file holds one method's runs");
    }
    const auto configuration = configurationOf_.find(field(Problem));
    if (configuration == configurationOf_.end()) {
      Fail(line, "problem " + Shortened(field(Problem)) + " is no problem of " + study_.file.string() +
                     " (its problems are named as " + Shortened(study_.configurations.front().problem) + " is)");
    }
    StudyRun run;
    run.configuration = configuration->second;
    const auto seed = NumberOf<std::uint32_t>(field(Seed));
    if (!seed) Fail(line, "seed " + Shortened(field(Seed)) + ": a whole number, 0 ... 4294967295");
    run.seed = *seed;
    // A problem and seed pair already read makes a duplicate run and is rejected.
    if (!seen_.emplace(run.configuration, run.seed).second) {
      Fail(line, "a second run of problem " + field(Problem) + " with seed " + field(Seed));
    }
    const auto seconds = NumberOf<double>(field(Seconds));
    // std::from_chars accepts "inf" and "nan", so finiteness is checked as well as the sign.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0) {
      Fail(line, "seconds " + Shortened(field(Seconds)) + ": a number of seconds, 0 or more");
    }
    run.seconds = *seconds;
    const auto evaluations = NumberOf<std::int64_t>(field(Evaluations));
    if (!evaluations || *evaluations < 0) {
      Fail(line, "evaluations " + Shortened(field(Evaluations)) + ": a whole number, 0 or more");
    }
    run.outcome.evaluations = *evaluations;
    const StudyConfiguration& judged = study_.configurations.at(run.configuration);
    try {
      // The model is judged against the configuration's law and settings, as the study judges its
      // own runs; a formula that does not parse becomes a row error.
      run.verdict = JudgeModel(field(Model), judged.truth, judged.setup);
    } catch (const FormulaError& error) {
      Fail(line, "model " + Shortened(field(Model)) + ": " + error.what());
    }
    // The model text itself stands as the run's best program.
    run.outcome.bestProgram = field(Model);
    return run;
  }

  const Study& study_;
  std::string file_;
  std::map<std::string, std::uint32_t> configurationOf_;  // by the problem as the study names it
  std::size_t positions_[ColumnCount] = {};
  std::size_t width_ = 0;
  std::string method_;
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen_;
};

}  // namespace

// A fresh reader for each file, since the reader keeps state from row to row.
std::vector<StudyRun> ReadPeerRuns(const Study& study, const std::filesystem::path& file) {
  return PeerRunsReader(study, file).Read();
}

}  // namespace gep::lab
