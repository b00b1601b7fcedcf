#pragma once
// The results of one study in an SQLite database: the study's identity and file name,
// its configurations with their varied values, and one row per (configuration, seed)
// run. Rows are gathered and committed in batches, each in one transaction, so a study
// killed at any moment loses at most the rows not yet committed and leaves a database
// that opens; started again, it runs only the missing rows.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/studies/sqlite_connection.h"
#include "lab/studies/study.h"

namespace gep::lab {

// A study database that cannot be created, opened, read or written, or that belongs to
// another study; the message names the file and the reason.
class StudyDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// For one thread at a time.
class StudyDatabase {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t CommitRows = 1000;
  static constexpr auto CommitInterval = std::chrono::seconds(1);
  static constexpr int BusyTimeoutMs = 10'000;

  // Opens the database at `path`, or creates it for `study` with `identity` (the
  // study's description). Throws StudyDatabaseError when the path cannot be created or
  // written, when the file is not a study database or is damaged, or when it holds the
  // results of a study with another identity. A database that exists but cannot be
  // written (read-only media, no permission) is opened for reading when it holds every
  // run of the study; one that misses runs is refused with the system's reason.
  StudyDatabase(const std::filesystem::path& path, const Study& study, std::string identity);
  // Commits the rows still gathered; never throws.
  ~StudyDatabase();
  StudyDatabase(const StudyDatabase&) = delete;
  StudyDatabase& operator=(const StudyDatabase&) = delete;

  // Every (configuration, seed) of the study without a row, stored or gathered:
  // configuration by configuration, seeds in order.
  std::vector<StudyTask> MissingTasks() const;

  // Gathers `run`, and commits the gathered rows when CommitRows are waiting or the
  // last commit is CommitInterval ago. A row whose (configuration, seed) is already
  // stored is left out, and the stored one kept. Throws StudyDatabaseError.
  void Add(const StudyRun& run, Clock::time_point now = Clock::now());
  // Commits the gathered rows when the last commit is CommitInterval ago.
  void CommitIfDue(Clock::time_point now = Clock::now());
  // Commits the gathered rows now; throws StudyDatabaseError.
  void Commit();

  // Forgets the gathered rows, after a commit of them failed: they run again when the
  // study is started again.
  void DropGathered() { pending_.clear(); }

  // Every row, stored or gathered, by configuration, then seed.
  std::vector<StudyRun> Runs() const;

 private:
  std::vector<StudyRun> StoredRuns() const;
  std::int64_t Layout() const;  // the layout version the database is stored in
  std::vector<StudyTask> StoredTasks() const;

  std::string path_;
  std::uint32_t configurationCount_ = 0;
  SeedRange seeds_;
  // Why the file cannot be written ("" when it can): a finished study's database on
  // read-only media is read as it is.
  std::string readOnlyReason_;
  SqliteConnection connection_;
  std::vector<StudyRun> pending_;
  Clock::time_point lastCommit_;
};

}  // namespace gep::lab
