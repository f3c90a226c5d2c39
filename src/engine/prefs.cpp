/*
 * Keeps typed preferences in memory and writes their changes to an SQLite file on request. The
 * first access loads the whole file into values_, which answers reads from then on; a change goes
 * into both values_ and pending_, and Save writes pending_ in one transaction. Opening tries the
 * file for writing, then read-only, and replaces a broken file with a fresh one. If that fails
 * too, the maps alone serve until Reset. The Prefs functions share one Store, which takes no lock,
 * so their calls must not overlap.
 */
#include "engine/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace engine {
namespace {

// Marks the file as this game's store ("HLVK"), so another program's database is never taken for ours.
constexpr int kApplicationId = 0x484C564B;
// Kept in the file's user_version. A file with another number counts as broken and is set aside,
// so raising this needs a migration if old values are to survive.
constexpr int kSchemaVersion = 1;

// These numbers are stored in the kind column and must equal the positions in Value, because Bind
// writes the variant's index. Reordering either one would misread existing files.
enum class Kind : int { Int = 0, Float = 1, String = 2 };
using Value = std::variant<int, float, std::string>;

// Why a database could not be used. Broken files (not a database, malformed, not ours) are set aside; an
// unwritable one is opened again read-only; an unavailable one (no folder, unreadable, disk error) is left
// alone and the store runs in memory for this session.
enum class Failure { None, Broken, Unwritable, Unavailable };

struct OpenError {
  Failure failure = Failure::None;
  std::string reason;
};

Failure Classify(int code) {
  // The low byte is the primary result code; extended codes add detail above it. For example 1544
  // (SQLITE_READONLY_DIRECTORY) & 0xff is 8, SQLITE_READONLY.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Failure::Broken;
    // Also a journal or shared-memory file that cannot be made beside the store.
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Failure::Unwritable;
    // A busy file, an I/O error or lack of memory says nothing bad about the contents, so such a
    // file is not set aside.
    default:
      return Failure::Unavailable;
  }
}

class Store {
 public:
  // Closes without saving: changes since the last Save are lost.
  ~Store() { CloseDatabase(); }

  void EnsureLoaded();
  void Save();
  void Reset();
  std::filesystem::path Path() const { return file_ ? *file_ : App::DataDir() / "prefs.db"; }
  // Takes effect at the next load only; a store already loaded keeps the database it opened.
  void SetFile(const std::filesystem::path& file) { file_ = file; }

  template <typename T>
  T Get(std::string_view key, T defaultValue) {
    EnsureLoaded();
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    // There is no conversion between types: a key set as int and read as float gives the default.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return defaultValue;
  }

  void Set(std::string_view key, Value value) {
    EnsureLoaded();
    std::string name(key);
    // Only the latest change of a key is kept, so setting it three times costs one row at the next
    // save.
    pending_.insert_or_assign(name, value);
    values_.insert_or_assign(std::move(name), std::move(value));
  }

  bool Has(std::string_view key) {
    EnsureLoaded();
    return values_.find(key) != values_.end();
  }

  void Delete(std::string_view key) {
    EnsureLoaded();
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
    // Queued even if the key is not in values_; deleting a row that does not exist succeeds.
    pending_.insert_or_assign(std::string(key), std::nullopt);
  }

  void DeleteAll() {
    EnsureLoaded();
    values_.clear();
    // Earlier changes are moot once the table is emptied. Set a, DeleteAll, Set b is saved as a
    // clear followed by the row for b.
    pending_.clear();
    clearPending_ = true;
  }

 private:
  OpenError OpenDatabase(const std::filesystem::path& path);
  OpenError OpenWritable(const std::filesystem::path& path);
  OpenError OpenReadOnly(const std::filesystem::path& path);
  OpenError CheckSchema(bool& empty);
  OpenError Load();
  OpenError Prepare();
  OpenError Fail(int code) const;
  bool Exec(const char* sql);
  void CloseDatabase();
  bool SetAside(const std::filesystem::path& path, const std::string& reason);

  std::map<std::string, Value, std::less<>> values_;
  // Changes since the last save, in key order; nullopt is a deletion.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool clearPending_ = false;
  bool loaded_ = false;
  // Opened without write access: values are read, saves are skipped (warned once, at the open).
  bool readOnly_ = false;
  std::optional<std::filesystem::path> file_;
  // The path in use since the load, kept for the messages of Save.
  std::filesystem::path openPath_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

Store& State() {
  static Store store;
  return store;
}

OpenError Store::Fail(int code) const {
  // The connection's message is more detailed; without a connection only the general text for the
  // code is available.
  return {Classify(code), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
}

bool Store::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void Store::EnsureLoaded() {
  if (loaded_) return;
  // Set before the attempt, so a failed open is not repeated and logged on each access; only Reset
  // allows another try.
  loaded_ = true;
  openPath_ = Path();
  OpenError error = OpenDatabase(openPath_);
  if (error.failure == Failure::Broken) {
    CloseDatabase();
    // Load may have stored some rows before it met the bad one.
    values_.clear();
    if (SetAside(openPath_, error.reason)) {
      error = OpenDatabase(openPath_);
      // One fresh start is enough: a second broken result falls back to memory instead of setting
      // files aside again.
      if (error.failure == Failure::Broken) error.failure = Failure::Unavailable;
    } else {
      error.failure = Failure::Unavailable;
    }
  }
  if (error.failure != Failure::None) {
    // This leaves db_ null, the sign by which Save knows it has nowhere to write.
    CloseDatabase();
    values_.clear();
    Log::Error("Prefs: cannot open " + openPath_.string() + " (" + error.reason +
               "); preferences stay in memory this session");
  }
}

OpenError Store::OpenDatabase(const std::filesystem::path& path) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  // Must be asked before OpenWritable, which may itself create the file.
  const bool existed = std::filesystem::exists(path, ignored);
  OpenError error = OpenWritable(path);
  if (error.failure != Failure::Unwritable) return error;
  CloseDatabase();
  // The writable attempt can fail after Load has filled the map.
  values_.clear();
  // A file that cannot be created is no store at all.
  if (!existed) return {Failure::Unavailable, error.reason};
  return OpenReadOnly(path);
}

OpenError Store::OpenWritable(const std::filesystem::path& path) {
  const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return Fail(code);
  // Waits up to 2 seconds for another connection's lock before a statement reports busy.
  sqlite3_busy_timeout(db_, 2000);
  // SQLite can open a write-protected file read-only and still report success, so the result code
  // alone does not show it.
  if (sqlite3_db_readonly(db_, "main") == 1) return {Failure::Unwritable, "the file is read-only"};
  // Reads only until the file is known to be ours, so a foreign or damaged file stays as it was.
  bool empty = false;
  if (OpenError error = CheckSchema(empty); error.failure != Failure::None) return error;
  // In WAL mode, FULL syncs the log at each commit, so a finished save survives a power loss.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) return Fail(sqlite3_errcode(db_));
  if (OpenError error = Load(); error.failure != Failure::None) return error;
  // Comes last because the statements compile only once the prefs table exists.
  return Prepare();
}

// The percent-encoded file URI of `path`, for opening parameters.
std::string FileUri(const std::filesystem::path& path) {
  const std::string text = std::filesystem::absolute(path).string();
  std::string uri = "file:";
  for (const char c : text) {
    // Other bytes are escaped, a space as "%20". A bare '?' or '#' in a folder name would end the
    // path part of the URI, and '%' would start an escape.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += c;
    } else {
      char escaped[4];
      // Without the cast a byte above 0x7F could be negative and print as eight digits, too long
      // for the buffer.
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    }
  }
  return uri;
}

// Loads the values of a store that cannot be written; nothing on disk changes. A store in WAL mode needs
// its shared-memory file; when that cannot be made (an unwritable folder) the file is read as it stands.
OpenError Store::OpenReadOnly(const std::filesystem::path& path) {
  OpenError error;
  // The plain path comes first because it respects locks. immutable=1 declares that the file will
  // not change, so SQLite takes no locks and needs no shared-memory file.
  for (const std::string& name : {path.string(), FileUri(path) + "?immutable=1"}) {
    CloseDatabase();
    values_.clear();
    const int code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    bool empty = false;
    error = code != SQLITE_OK ? Fail(code) : CheckSchema(empty);
    // An empty file has no prefs table, which Load would report as broken; here it simply means no
    // values.
    if (error.failure == Failure::None && !empty) error = Load();
    if (error.failure == Failure::None) {
      readOnly_ = true;
      Log::Warning("Prefs: " + path.string() +
                   " cannot be written; its values are loaded, but changes are not saved this session");
      return error;
    }
    // The second way of opening helps only with a write obstacle. A broken result goes back
    // unchanged, so EnsureLoaded can set the file aside.
    if (error.failure != Failure::Unwritable) break;
  }
  // Both ways are used up, so the caller goes on in memory.
  if (error.failure == Failure::Unwritable) error.failure = Failure::Unavailable;
  return error;
}

// `empty` tells a new (or empty) file, which is given the schema when it can be written.
OpenError Store::CheckSchema(bool& empty) {
  int applicationId = 0;
  int version = 0;
  int objects = 0;
  std::string integrity;
  const auto query = [&](const char* sql, auto&& read) -> int {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(statement);
      // Reads the first row only; a query without rows also counts as success and leaves the
      // target as it was.
      if (code == SQLITE_ROW) {
        read(statement);
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  for (const auto& [sql, target] :
       {std::pair{"PRAGMA application_id", &applicationId}, std::pair{"PRAGMA user_version", &version},
        std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
    int* out = target;
    if (int code = query(sql, [&](sqlite3_stmt* s) { *out = sqlite3_column_int(s, 0); }); code != SQLITE_OK)
      return Fail(code);
  }
  // All three must be zero. A foreign database with id 0 and version 0 but one table has objects
  // == 1, so it is not given our schema and fails the check below.
  empty = applicationId == 0 && version == 0 && objects == 0;
  if (empty && sqlite3_db_readonly(db_, "main") == 1) return {};
  if (empty) {
    // A new (or empty) file: give it the schema in one transaction.
    const std::string create =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    if (!Exec(create.c_str())) {
      // Taken before the ROLLBACK, which would overwrite the connection's error.
      OpenError error = Fail(sqlite3_errcode(db_));
      Exec("ROLLBACK");
      return error;
    }
    return {};
  }
  if (applicationId != kApplicationId || version != kSchemaVersion)
    return {Failure::Broken, "not a preference store of this version (application id " +
                                 std::to_string(applicationId) + ", version " + std::to_string(version) +
                                 ")"};
  if (int code = query("PRAGMA quick_check",
                       [&](sqlite3_stmt* s) {
                         // A sound file yields the single row "ok"; otherwise the first problem
                         // found becomes the reason.
                         const unsigned char* text = sqlite3_column_text(s, 0);
                         integrity = text ? reinterpret_cast<const char*>(text) : "";
                       });
      code != SQLITE_OK)
    return Fail(code);
  if (integrity != "ok") {
    // Keeps the reason on one log line.
    std::replace(integrity.begin(), integrity.end(), '\n', ' ');
    return {Failure::Broken, "damaged: " + integrity};
  }
  return {};
}

OpenError Store::Load() {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr);
  if (code != SQLITE_OK) {
    OpenError error = Fail(code);
    // Classify would call this code unavailable, but here it means that the file lacks our table
    // or columns.
    if (code == SQLITE_ERROR) error.failure = Failure::Broken;  // no such table or column
    return error;
  }
  OpenError error;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    // The byte count gives the length, so a key with an embedded zero byte stays whole. An empty
    // key may come as a null pointer, hence the "" above a length of 0.
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    const int kind = sqlite3_column_int(statement, 1);
    const int type = sqlite3_column_type(statement, 2);
    // The kind and the stored type must agree; a mismatch ends in the last branch and marks the
    // file broken.
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
      // SQLite integers have 64 bits. 2147483648 is one more than a 32-bit int holds and is
      // refused rather than narrowed to a wrong value.
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        error = {Failure::Broken, "an integer out of range"};
        break;
      }
      values_.insert_or_assign(std::move(key), static_cast<int>(value));
    } else if (kind == static_cast<int>(Kind::Float) && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
      // SQLite stores NaN as NULL.
      const float value = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(sqlite3_column_double(statement, 2));
      values_.insert_or_assign(std::move(key), value);
    } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      values_.insert_or_assign(
          std::move(key), std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 2))));
    } else {
      error = {Failure::Broken, "a row of unknown kind"};
      break;
    }
  }
  // After a break the code is still SQLITE_ROW and the error is already set; otherwise anything
  // but SQLITE_DONE is a failed step.
  if (error.failure == Failure::None && code != SQLITE_DONE) error = Fail(code);
  sqlite3_finalize(statement);
  return error;
}

OpenError Store::Prepare() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&upsert_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&remove_, "DELETE FROM prefs WHERE key = ?1"},
      {&clear_, "DELETE FROM prefs"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& [statement, sql] : statements) {
    // The flag tells SQLite that the statement will be kept for long and reused by many saves.
    if (int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        code != SQLITE_OK)
      return Fail(code);
  }
  return {};
}

void Store::CloseDatabase() {
  // Statements go first, since sqlite3_close refuses a connection that still has some. Finalising
  // null does nothing, so closing twice or after a partial open works.
  for (sqlite3_stmt** statement : {&upsert_, &remove_, &clear_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Renames the file (and its journal files, which belong to it) to "<name>.broken-yyyyMMdd-HHmmss".
bool Store::SetAside(const std::filesystem::path& path, const std::string& reason) {
  const DateTime now = Clock::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".broken-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::error_code error;
  std::filesystem::path aside = path.string() + stamp;
  // A second file set aside within the same second gets "-2", the next "-3". A leftover "-wal"
  // also counts as taken, or it would be paired with the wrong database.
  for (int n = 2;
       std::filesystem::exists(aside, error) || std::filesystem::exists(aside.string() + "-wal", error); ++n)
    aside = path.string() + stamp + "-" + std::to_string(n);
  // The main file moves first; if that fails, nothing has changed on disk.
  std::filesystem::rename(path, aside, error);
  if (error) {
    Log::Error("Prefs: " + path.string() + " cannot be read (" + reason + ") nor set aside (" +
               error.message() + ")");
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    // SQLite finds these files by the database name plus suffix, so they keep the suffix behind
    // the new name.
    const std::filesystem::path side = path.string() + suffix;
    if (!std::filesystem::exists(side, error)) continue;
    // A journal left behind would be replayed into the fresh store.
    std::filesystem::rename(side, aside.string() + suffix, error);
    if (error) {
      Log::Error("Prefs: cannot set aside " + side.string() + " (" + error.message() + ")");
      // False keeps the caller from creating a fresh store next to the old journal.
      return false;
    }
  }
  Log::Error("Prefs: " + path.string() + " cannot be read (" + reason + "); kept it as " +
             aside.filename().string() + " and started a fresh store");
  return true;
}

// A null value binds the key alone, as the delete statement needs. SQLITE_STATIC makes SQLite keep
// pointers into key and value, so both must stay unchanged until Run has finished.
bool Bind(sqlite3_stmt* statement, const std::string& key, const Value* value) {
  bool ok =
      sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
  if (value) {
    ok = ok && sqlite3_bind_int(statement, 2, static_cast<int>(value->index())) == SQLITE_OK;
    if (const int* number = std::get_if<int>(value)) {
      ok = ok && sqlite3_bind_int(statement, 3, *number) == SQLITE_OK;
    } else if (const float* real = std::get_if<float>(value)) {
      // Every float fits a double exactly, so the narrowing in Load gives back the same number.
      ok = ok && sqlite3_bind_double(statement, 3, *real) == SQLITE_OK;
    } else {
      const std::string& text = std::get<std::string>(*value);
      ok = ok && sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
                     SQLITE_OK;
    }
  }
  return ok;
}

bool Run(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  // Readies the statement for its next use; clearing the bindings then drops the pointers into the
  // caller's texts.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return code == SQLITE_DONE;
}

void Store::Save() {
  EnsureLoaded();
  if (pending_.empty() && !clearPending_) return;
  if (!db_) return;  // running in memory: the error was logged when the open failed
  if (readOnly_) return;  // the warning was logged when the store opened
  // BEGIN IMMEDIATE takes the write lock at once, so a competing writer makes the save fail before
  // any row changes.
  bool ok = Run(begin_);
  // Must precede the rows below, which were all set or deleted after the DeleteAll.
  if (ok && clearPending_) ok = Run(clear_);
  for (auto change = pending_.begin(); ok && change != pending_.end(); ++change) {
    const Value* value = change->second ? &*change->second : nullptr;
    sqlite3_stmt* statement = value ? upsert_ : remove_;
    // The first failure ends the loop and skips the commit, so the file never gets half of the
    // changes.
    ok = Bind(statement, change->first, value) && Run(statement);
  }
  ok = ok && Run(commit_);
  if (!ok) {
    // Copied before the rollback, which replaces the message.
    const std::string reason = sqlite3_errmsg(db_);
    // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; a ROLLBACK
    // would then be an error.
    if (!sqlite3_get_autocommit(db_)) Run(rollback_);
    // The changes stay pending, so the next save tries them again.
    Log::Error("Prefs: saving " + openPath_.string() + " failed (" + reason + ")");
    return;
  }
  // Forgotten only after the commit has succeeded.
  pending_.clear();
  clearPending_ = false;
}

// Discards unsaved changes and the chosen file, so the next access loads prefs.db in the data
// folder unless SetFile comes first.
void Store::Reset() {
  CloseDatabase();
  values_.clear();
  pending_.clear();
  clearPending_ = false;
  loaded_ = false;
  readOnly_ = false;
  file_.reset();
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return State().Get<int>(key, defaultValue); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return State().Get<float>(key, defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return State().Get<std::string>(key, std::string(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) { State().Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { State().Set(key, value); }
// The explicit std::string picks the text alternative and owns a copy, so the caller's view may
// end after the call.
void Prefs::SetString(std::string_view key, std::string_view value) { State().Set(key, std::string(value)); }
bool Prefs::HasKey(std::string_view key) { return State().Has(key); }
void Prefs::DeleteKey(std::string_view key) { State().Delete(key); }
void Prefs::DeleteAll() { State().DeleteAll(); }
void Prefs::Save() { State().Save(); }

void Prefs::Open(const std::filesystem::path& file) {
  Store& store = State();
  store.Reset();
  // Has to follow Reset, which clears the chosen file.
  store.SetFile(file);
  // Loads now rather than at first access, so trouble with the file is logged here.
  store.EnsureLoaded();
}

// Does not save: call Save first to keep recent changes.
void Prefs::Close() { State().Reset(); }

// Only names the path; it neither opens nor creates the file.
std::filesystem::path Prefs::File() { return State().Path(); }

}  // namespace engine
