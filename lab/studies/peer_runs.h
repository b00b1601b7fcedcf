#pragma once
// Runs of another symbolic-regression method on a study's problems, read from a CSV file
// and judged as the study judges its own runs, so that the same suite summary sums them
// up. The file has a header line and one row a run, columns by name:
//
//   method,problem,seed,model,seconds,evaluations
//   deap,feynman/I.6.2a.toml,1,exp(-theta^2/2)/sqrt(2*Pi),12.5,100000
//
// `problem` names the problem as the study does, `model` is the method's best formula in
// GiNaC's notation over the data's column names.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/studies/study.h"

namespace gep::lab {

// A file of runs that cannot be used; what() is "file:line: what is wrong" ("file: ..."
// for the file as a whole).
class PeerRunsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* PeerRunColumns = "method,problem,seed,model,seconds,evaluations";

// Every run of the file as a run of the study's configuration of its problem, with its
// verdict, its seconds and its evaluations. Throws PeerRunsError for a study that varies
// more than the problem, a file that cannot be read, a missing column, a row with a
// problem the study does not have, a seed, time or count that is no such number, a model
// that does not parse, a second row of one problem and seed, or rows of two methods.
std::vector<StudyRun> ReadPeerRuns(const Study& study, const std::filesystem::path& file);

}  // namespace gep::lab
