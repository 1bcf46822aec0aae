#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The type column: what the value column holds.
enum StoredType : int { TypeString = 1, TypeInt = 2, TypeFloat = 3 };

constexpr const char* CreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";

// Puts a statement back for its next use and drops its bindings (they point at the caller's bytes).
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// Binds the bytes as TEXT with their length. An empty view may carry a null pointer, which
// SQLite would store as NULL, so empty text is always bound from a real "".
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool IsNotAStore(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement to the end; the first column of its first row goes to *first.
int Exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool gotFirst = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !gotFirst) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
      gotFirst = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A name beside the file that nothing else uses: "<file>.corrupt-<unix seconds>", then ".2", ".3"...
std::string AsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "." + std::to_string(n);
  return name;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::string& folder) {
  if (folder.empty()) {
    Log::Error("Preferences: no data folder; preferences are kept in memory only this run");
    OpenMemory();
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = (fs::path(folder) / FileName).string();
  Open result = ec ? Open::Failed : OpenFile(path);
  if (ec) Log::Error("Preferences: cannot make the folder {}: {}", folder, ec.message());
  if (result == Open::NotAStore && SetAside(path)) result = OpenFile(path);
  if (result == Open::Ok) {
    path_ = path;
    persistent_ = true;
    return;
  }
  Log::Error("Preferences: {} could not be used; preferences are kept in memory only this run", path);
  OpenMemory();
}

PreferenceStore::PreferenceStore(InMemoryTag) { OpenMemory(); }

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(InMemoryTag{}));
}

PreferenceStore::~PreferenceStore() { CloseDb(); }

PreferenceStore::Open PreferenceStore::OpenFile(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error("Preferences: cannot open {}: {}", path, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    CloseDb();
    return Open::Failed;
  }
  // Another store object (or process) on the same file may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);

  // The first statement reads the header, so a file that is not a database fails here.
  std::string mode;
  rc = Exec(db_, "PRAGMA journal_mode=WAL", &mode);
  if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA synchronous=FULL");
  std::string check = "ok";
  if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA quick_check", &check);
  if (rc == SQLITE_OK && check != "ok") {
    Log::Error("Preferences: {} is damaged: {}", path, check);
    CloseDb();
    return Open::NotAStore;
  }
  if (rc == SQLITE_OK) rc = Exec(db_, CreateTableSql);
  if (rc != SQLITE_OK) {
    Log::Error("Preferences: cannot read {}: {}", path, sqlite3_errmsg(db_));
    CloseDb();
    return IsNotAStore(rc) ? Open::NotAStore : Open::Failed;
  }
  if (const int prepared = Prepare(); prepared != SQLITE_OK) {
    // A plain SQL error here means the file is a database whose prefs table has another shape.
    Log::Error("Preferences: cannot use the prefs table in {}: {}", path, sqlite3_errmsg(db_));
    CloseDb();
    return prepared == SQLITE_ERROR ? Open::NotAStore : Open::Failed;
  }
  if (mode != "wal")
    Log::Warning("Preferences: {} runs in journal mode '{}' (no WAL here); writes still sync", path, mode);
  return Open::Ok;
}

bool PreferenceStore::OpenMemory() {
  path_.clear();
  persistent_ = false;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      Exec(db_, CreateTableSql) == SQLITE_OK && Prepare() == SQLITE_OK) {
    return true;
  }
  Log::Error("Preferences: cannot make the in-memory store; preferences will not be kept");
  CloseDb();
  return false;
}

int PreferenceStore::Prepare() {
  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&select_, "SELECT type, value FROM prefs WHERE key = ?1"},
      {&exists_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& s : statements) {
    const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void PreferenceStore::CloseDb() {
  for (sqlite3_stmt** stmt : {&upsert_, &select_, &exists_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

bool PreferenceStore::SetAside(const std::string& path) {
  // Never deleted: the player's values may still be recoverable by hand. The WAL and its
  // index move with it, both so they stay a pair and so the fresh file does not replay them.
  const std::string aside = AsideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    Log::Error("Preferences: cannot move {} aside to {}: {}", path, aside, ec.message());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) Log::Warning("Preferences: cannot move {}{} aside: {}", path, suffix, ec.message());
  }
  Log::Error("Preferences: moved the unreadable {} to {}; starting fresh preferences", path, aside);
  return true;
}

bool PreferenceStore::Write(sqlite3_stmt* stmt, std::string_view key, const char* what) {
  ResetOnExit resetStmt{stmt};
  ResetOnExit resetBegin{begin_};
  ResetOnExit resetCommit{commit_};
  if (sqlite3_step(begin_) != SQLITE_DONE) {
    LogFailure(what, key);
    return false;
  }
  if (sqlite3_step(stmt) != SQLITE_DONE || sqlite3_step(commit_) != SQLITE_DONE) {
    LogFailure(what, key);
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    return false;
  }
  return true;
}

bool PreferenceStore::Find(std::string_view key) const {
  BindText(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogFailure("read", key);
  return false;
}

void PreferenceStore::LogFailure(const char* what, std::string_view key) const {
  Log::Error("Preferences: {} of '{}' failed in {}: {}", what, key, persistent_ ? path_ : std::string("memory"),
             db_ ? sqlite3_errmsg(db_) : "no store");
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogFailure("write", key);
    return false;
  }
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, TypeString);
  BindText(upsert_, 3, value);
  return Write(upsert_, key, "write");
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogFailure("write", key);
    return false;
  }
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, TypeInt);
  sqlite3_bind_int64(upsert_, 3, value);
  return Write(upsert_, key, "write");
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogFailure("write", key);
    return false;
  }
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, TypeFloat);
  // Every float is exact as a double. SQLite keeps a NaN as NULL, which reads back as NaN.
  sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
  return Write(upsert_, key, "write");
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  if (!db_) return std::string(def);
  ResetOnExit reset{select_};
  if (!Find(key) || sqlite3_column_int(select_, 0) != TypeString) return std::string(def);
  // The blob view of TEXT is the stored bytes as they are, embedded NULs included.
  const void* bytes = sqlite3_column_blob(select_, 1);
  const int size = sqlite3_column_bytes(select_, 1);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
  std::lock_guard lock(mutex_);
  if (!db_) return def;
  ResetOnExit reset{select_};
  if (!Find(key) || sqlite3_column_int(select_, 0) != TypeInt || sqlite3_column_type(select_, 1) != SQLITE_INTEGER) {
    return def;
  }
  const sqlite3_int64 value = sqlite3_column_int64(select_, 1);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return def;
  return static_cast<int32_t>(value);
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  if (!db_) return def;
  ResetOnExit reset{select_};
  if (!Find(key) || sqlite3_column_int(select_, 0) != TypeFloat) return def;
  switch (sqlite3_column_type(select_, 1)) {
    case SQLITE_FLOAT:
      return static_cast<float>(sqlite3_column_double(select_, 1));
    case SQLITE_NULL:
      return std::numeric_limits<float>::quiet_NaN();
    default:
      return def;
  }
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  ResetOnExit reset{exists_};
  BindText(exists_, 1, key);
  const int rc = sqlite3_step(exists_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look-up", key);
  return rc == SQLITE_ROW;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogFailure("delete", key);
    return false;
  }
  BindText(delete_, 1, key);
  return Write(delete_, key, "delete");
}

bool PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!db_) {
    LogFailure("delete", "*");
    return false;
  }
  return Write(deleteAll_, "*", "delete");
}

namespace {

struct GlobalPrefs {
  std::mutex mutex;
  std::unique_ptr<PreferenceStore> store;
};

GlobalPrefs& Global() {
  static GlobalPrefs global;
  return global;
}

}  // namespace

void PlayerPrefs::Open(const std::string& folder) {
  GlobalPrefs& g = Global();
  std::lock_guard lock(g.mutex);
  g.store.reset();  // the old file is closed before a new one (maybe the same) opens
  g.store = std::make_unique<PreferenceStore>(folder);
}

void PlayerPrefs::OpenInMemory() {
  GlobalPrefs& g = Global();
  std::lock_guard lock(g.mutex);
  g.store = PreferenceStore::InMemory();
}

void PlayerPrefs::Close() {
  GlobalPrefs& g = Global();
  std::lock_guard lock(g.mutex);
  g.store.reset();
}

PreferenceStore& PlayerPrefs::Store() {
  GlobalPrefs& g = Global();
  std::lock_guard lock(g.mutex);
  if (!g.store) {
    Log::Warning("PlayerPrefs used before it was opened; preferences are kept in memory only this run");
    g.store = PreferenceStore::InMemory();
  }
  return *g.store;
}

}  // namespace engine
