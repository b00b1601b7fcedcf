/*
 * Wraps an SQLite connection and its prepared statements, owning each handle and turning every
 * failed call into an SqliteError. Both connections open with SQLITE_OPEN_EXRESCODE, so results
 * carry extended codes; the error keeps only the low byte, the primary code. A statement is
 * prepared on a connection's handle, then bound, stepped and read, and Reset readies it to run
 * again. The connection either opens for reading and writing with a busy timeout, or opens read
 * only as an immutable file through a URI.
 */
#include "lab/studies/sqlite_connection.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace gep::lab {
namespace {

// SQLite's message for the last failure of `connection`, followed by the system's
// reason when a system call failed ("unable to open database file (Permission denied)").
std::string FailureText(sqlite3* connection, int code) {
  // When opening failed without a handle, only the result code can give a message.
  std::string text = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
  const int systemError = connection != nullptr ? sqlite3_system_errno(connection) : 0;
  // The low byte is the primary code: an extended SQLITE_IOERR_READ masks to SQLITE_IOERR. Only
  // refusals to open and I/O errors gain the system's reason.
  if (systemError != 0 && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR)) {
    text.append(" (").append(std::strerror(systemError)).append(")");
  }
  return text;
}

[[noreturn]] void Throw(sqlite3* connection, int code) { throw SqliteError(code & 0xff, FailureText(connection, code)); }

// SQLite takes lengths as int; longer text is refused rather than cut short.
int TextLength(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw SqliteError(SQLITE_TOOBIG, "text too long for SQLite");
  }
  return static_cast<int>(text.size());
}

// The connection to `name` opened with `flags`; throws SqliteError.
sqlite3* Open(const char* name, int flags) {
  sqlite3* connection = nullptr;
  const int code = sqlite3_open_v2(name, &connection, flags, nullptr);
  // sqlite3_open_v2 may hand back a handle even on failure, so the message is read from it before
  // it is closed.
  if (code != SQLITE_OK) {
    const SqliteError error(code & 0xff, FailureText(connection, code));
    sqlite3_close_v2(connection);
    throw error;
  }
  return connection;
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql) {
  // Only the first statement of `sql` is prepared; no tail pointer is asked for.
  const int code = sqlite3_prepare_v2(connection, sql.data(), TextLength(sql), &statement_, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_finalize(statement_);
    Throw(connection, code);
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Bind(int parameter, std::int64_t value) {
  if (const int code = sqlite3_bind_int64(statement_, parameter, value); code != SQLITE_OK) Fail(code);
}

void SqliteStatement::Bind(int parameter, double value) {
  if (const int code = sqlite3_bind_double(statement_, parameter, value); code != SQLITE_OK) Fail(code);
}

void SqliteStatement::Bind(int parameter, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so `text` need not outlive this call.
  const int code = sqlite3_bind_text(statement_, parameter, text.data(), TextLength(text), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) Fail(code);
}

void SqliteStatement::Bind(int parameter, std::optional<std::int64_t> value) {
  if (value) return Bind(parameter, *value);
  BindNull(parameter);
}

void SqliteStatement::BindNull(int parameter) {
  if (const int code = sqlite3_bind_null(statement_, parameter); code != SQLITE_OK) Fail(code);
}

// Any result other than a row or done, such as SQLITE_BUSY, throws through Fail.
bool SqliteStatement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  Fail(code);
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);  // repeats the last step's failure, already thrown
  // Every parameter goes back to NULL, so one not bound again before the next Step runs as NULL.
  sqlite3_clear_bindings(statement_);
}

// The column readers are meaningful only after Step has returned true.
std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  // A NULL column gives a null pointer, read as empty text.
  if (text == nullptr) return {};
  // The byte count is taken after sqlite3_column_text, so it is the length of the text just read.
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

void SqliteStatement::Fail(int code) const {
  // The message is taken before the reset, and the reset readies the statement to run again after
  // the throw.
  const SqliteError error(code & 0xff, FailureText(sqlite3_db_handle(statement_), code));
  sqlite3_reset(statement_);
  throw error;
}

SqliteConnection::SqliteConnection(const std::filesystem::path& path, int busyTimeoutMs) {
  connection_ = Open(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE);
  // Waits up to `busyTimeoutMs` for another connection's lock before a call fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(connection_, busyTimeoutMs);
}

SqliteConnection::SqliteConnection(const std::filesystem::path& path, Immutable) {
  // A URI file name: every byte that a URI reserves is written as %XX.
  std::string uri = "file:";
  // Characters outside letters, digits and "/._-~" become %XX: a space becomes %20 and '?' becomes
  // %3F, so a '?' in the path does not start the URI's query.
  for (const char c : path.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::strchr("/._-~", c) != nullptr) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  // immutable=1 tells SQLite the file cannot change, so it takes no locks.
  uri += "?immutable=1";
  connection_ = Open(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(connection_); }

void SqliteConnection::Execute(const std::string& sql) {
  char* message = nullptr;
  const int code = sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &message);
  // The text freed here is the same as the message FailureText reads through sqlite3_errmsg.
  sqlite3_free(message);  // the same text stays in sqlite3_errmsg
  if (code != SQLITE_OK) Throw(connection_, code);
}

std::string SqliteConnection::QueryText(const std::string& sql) {
  SqliteStatement query(connection_, sql);
  // A query with no rows gives "".
  return query.Step() ? query.Text(0) : std::string();
}

// sqlite3_db_readonly gives 1 for read only, 0 for read and write, and -1 when there is no
// database named "main", which counts as false.
bool SqliteConnection::ReadOnly() const { return sqlite3_db_readonly(connection_, "main") == 1; }

}  // namespace gep::lab
