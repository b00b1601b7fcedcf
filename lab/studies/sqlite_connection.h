#pragma once
// Small owners of an SQLite connection and of its prepared statements. Every call that
// fails throws SqliteError with SQLite's message (and the system's reason where the
// system refused); values always go in as bound parameters.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace gep::lab {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  // SQLite's primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
  int Code() const { return code_; }

 private:
  int code_;
};

// One prepared statement. Parameters are numbered from 1, result columns from 0.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* connection, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void Bind(int parameter, std::int64_t value);
  void Bind(int parameter, double value);
  void Bind(int parameter, std::string_view text);
  void Bind(int parameter, std::optional<std::int64_t> value);  // NULL when empty
  void BindNull(int parameter);

  // Takes the next step: true when a result row is there to be read, false when done.
  bool Step();
  // Makes the statement ready to run again, its parameters cleared.
  void Reset();

  std::int64_t Integer(int column) const;
  double Real(int column) const;
  bool IsNull(int column) const;
  std::string Text(int column) const;

 private:
  [[noreturn]] void Fail(int code) const;

  sqlite3_stmt* statement_ = nullptr;
};

class SqliteConnection {
 public:
  // Opens `path` for reading and writing, creating it when missing, and waits up to
  // `busyTimeoutMs` for a lock that another connection holds.
  SqliteConnection(const std::filesystem::path& path, int busyTimeoutMs);
  // Opens `path` for reading only, as a file that nothing changes while it is open (on
  // read-only media, where SQLite could not even keep its shared-memory index).
  struct Immutable {};
  SqliteConnection(const std::filesystem::path& path, Immutable);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs statements that take no parameters and whose results are not needed.
  void Execute(const std::string& sql);
  // The first column of the first row of a query without parameters ("" for none).
  std::string QueryText(const std::string& sql);
  // True when SQLite could only open the file for reading.
  bool ReadOnly() const;
  sqlite3* Handle() const { return connection_; }

 private:
  sqlite3* connection_ = nullptr;
};

}  // namespace gep::lab
