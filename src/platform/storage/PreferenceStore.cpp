#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <utility>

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

// Steps a statement that returns no row, and puts it back.
int StepOnce(sqlite3_stmt* stmt) {
  ResetOnExit reset{stmt};
  const int rc = sqlite3_step(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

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

// The file may be read but not written: a read-only folder, file or file system.
bool IsPermission(int rc, int sysErrno) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      return sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS;
    default:
      return false;
  }
}

// Failures that say the file cannot take a write now but may later (space, locks, the disk).
bool IsWriteFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return true;
    default:
      return false;
  }
}

// Why a file failed, in words a player's log can use: a full disk and a read-only file by name.
std::string Cause(int rc, int sysErrno, const std::string& message) {
  if ((rc & 0xff) == SQLITE_FULL || sysErrno == ENOSPC) return "the disk is full (" + message + ")";
  if (IsPermission(rc, sysErrno)) return "it is read-only (" + message + ")";
  if (sysErrno != 0) return message + " (" + std::error_code(sysErrno, std::generic_category()).message() + ")";
  return message;
}

std::string Cause(sqlite3* db, int rc) {
  return db ? Cause(rc, sqlite3_system_errno(db), sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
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

// One open database with the store's statements.
struct Conn {
  sqlite3* Db = nullptr;
  sqlite3_stmt* Upsert = nullptr;
  sqlite3_stmt* Select = nullptr;
  sqlite3_stmt* Exists = nullptr;
  sqlite3_stmt* Delete = nullptr;
  sqlite3_stmt* DeleteAll = nullptr;
  sqlite3_stmt* Begin = nullptr;
  sqlite3_stmt* Commit = nullptr;
  sqlite3_stmt* Rollback = nullptr;

  Conn() = default;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn() { Close(); }

  int Prepare() {
    const struct {
      sqlite3_stmt** stmt;
      const char* sql;
    } statements[] = {
        {&Upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&Select, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&Exists, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&Delete, "DELETE FROM prefs WHERE key = ?1"},
        {&DeleteAll, "DELETE FROM prefs"},
        {&Begin, "BEGIN IMMEDIATE"},
        {&Commit, "COMMIT"},
        {&Rollback, "ROLLBACK"},
    };
    for (const auto& s : statements) {
      const int rc = sqlite3_prepare_v3(Db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  void Close() {
    for (sqlite3_stmt** stmt : {&Upsert, &Select, &Exists, &Delete, &DeleteAll, &Begin, &Commit, &Rollback}) {
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
    }
    sqlite3_close(Db);
    Db = nullptr;
  }

  // Runs the steps in one transaction: SQLITE_OK once committed, else the first failure
  // (its cause in *cause) with everything rolled back.
  template <typename Steps>
  int Transaction(Steps&& steps, std::string* cause = nullptr) {
    int rc = StepOnce(Begin);
    if (rc == SQLITE_OK) rc = steps();
    if (rc == SQLITE_OK) rc = StepOnce(Commit);
    if (rc == SQLITE_OK) return rc;
    if (cause) *cause = Cause(Db, rc);
    if (!sqlite3_get_autocommit(Db)) StepOnce(Rollback);
    return rc;
  }

  // Writes a value whose type and value come as SQLite values (a copy from another store).
  int UpsertValue(std::string_view key, int type, sqlite3_value* value) {
    ResetOnExit reset{Upsert};
    BindText(Upsert, 1, key);
    sqlite3_bind_int(Upsert, 2, type);
    sqlite3_bind_value(Upsert, 3, value);
    const int rc = sqlite3_step(Upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
};

enum class Open { Ok, ReadOnly, NotAStore, Failed };

struct OpenResult {
  Open Kind = Open::Failed;
  std::string Why;
  std::string JournalMode;
};

OpenResult Failure(Conn& c, int rc, Open kind, std::string cause = {}) {
  OpenResult r;
  r.Kind = kind;
  const int sysErrno = c.Db ? sqlite3_system_errno(c.Db) : 0;
  if (kind == Open::Failed && IsPermission(rc, sysErrno)) r.Kind = Open::ReadOnly;
  r.Why = cause.empty() ? Cause(c.Db, rc) : cause;
  c.Close();
  return r;
}

// Opens the store's file for reading and writing, creating it when it is missing.
OpenResult OpenFile(const std::string& path, Conn& c) {
  int rc = sqlite3_open_v2(path.c_str(), &c.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Failure(c, rc, Open::Failed);
  // Another store object on the same file may hold the write lock for a moment.
  sqlite3_busy_timeout(c.Db, 5000);

  // The first statement reads the header, so a file that is not a database fails here.
  OpenResult ok;
  rc = Exec(c.Db, "PRAGMA journal_mode=WAL", &ok.JournalMode);
  if (rc == SQLITE_OK) rc = Exec(c.Db, "PRAGMA synchronous=FULL");
  std::string check = "ok";
  if (rc == SQLITE_OK) rc = Exec(c.Db, "PRAGMA quick_check", &check);
  if (rc == SQLITE_OK && check != "ok") return Failure(c, SQLITE_CORRUPT, Open::NotAStore, "damaged: " + check);
  if (rc == SQLITE_OK) rc = Exec(c.Db, CreateTableSql);
  if (rc != SQLITE_OK) return Failure(c, rc, IsNotAStore(rc) ? Open::NotAStore : Open::Failed);
  if (const int prepared = c.Prepare(); prepared != SQLITE_OK) {
    // A plain SQL error here means the file is a database whose prefs table has another shape.
    if (prepared == SQLITE_ERROR) {
      return Failure(c, prepared, Open::NotAStore,
                     std::string("its prefs table has another shape: ") + sqlite3_errmsg(c.Db));
    }
    return Failure(c, prepared, Open::Failed);
  }
  // SQLite opens a file it may not write for reading without a word.
  if (sqlite3_db_readonly(c.Db, "main") == 1) return Failure(c, SQLITE_READONLY, Open::ReadOnly, "it is read-only");
  ok.Kind = Open::Ok;
  return ok;
}

bool OpenMemory(Conn& c) {
  return sqlite3_open_v2(":memory:", &c.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
}

// Makes the in-memory store usable once its contents are in place: the table and statements.
bool FinishMemory(Conn& c) {
  if (c.Db && Exec(c.Db, CreateTableSql) == SQLITE_OK && c.Prepare() == SQLITE_OK) return true;
  // A copy with a prefs table of another shape: start the memory empty instead.
  c.Close();
  return OpenMemory(c) && Exec(c.Db, CreateTableSql) == SQLITE_OK && c.Prepare() == SQLITE_OK;
}

// Copies the whole of an open database into an empty in-memory one; SQLITE_OK when done.
int CopyDatabase(sqlite3* from, Conn& memory) {
  sqlite3_backup* backup = sqlite3_backup_init(memory.Db, "main", from, "main");
  if (!backup) return sqlite3_errcode(memory.Db);
  const int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A "file:" address for SQLite, with the characters that would end the path escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      static constexpr char Hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += Hex[(static_cast<unsigned char>(ch) >> 4) & 0xf];
      uri += Hex[static_cast<unsigned char>(ch) & 0xf];
    } else {
      uri += ch;
    }
  }
  return uri + "?" + query;
}

// Opens the file for reading only. A WAL file needs its index (-shm) to be read, and the
// index cannot be made in a folder that cannot be written (or on a full disk); then the
// file is read as it is, without the changes its WAL may still hold (logged).
sqlite3* OpenForReading(const std::string& path, std::string& cause) {
  std::string firstCause;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(FileUri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // The schema is read at once, so a file that cannot be read fails here and not later.
    if (rc == SQLITE_OK) rc = Exec(db, "SELECT count(*) FROM sqlite_schema");
    if (rc == SQLITE_OK) {
      std::error_code ec;
      if (query[0] == 'i' && fs::file_size(path + "-wal", ec) > 0 && !ec) {
        Log::Warning("Preferences: {}-wal cannot be read here; its latest changes are not seen this run", path);
      }
      return db;
    }
    if (firstCause.empty()) firstCause = Cause(db, rc);
    sqlite3_close(db);
  }
  cause = firstCause;
  return nullptr;
}

// One value read back from a damaged file.
struct Row {
  int Type = 0;
  sqlite3_value* Value = nullptr;
  Row() = default;
  Row(int type, sqlite3_value* value) : Type(type), Value(sqlite3_value_dup(value)) {}
  Row(Row&& other) noexcept : Type(other.Type), Value(std::exchange(other.Value, nullptr)) {}
  Row& operator=(Row&&) = delete;
  ~Row() { sqlite3_value_free(Value); }
};
using Rows = std::map<std::string, Row, std::less<>>;

// A row of the store's shape: a text key, a known type and a value of that type (a NaN
// float is NULL). Anything else is not one of ours and is not copied.
bool TakeRow(sqlite3_stmt* stmt, int keyColumn, std::string_view key, Rows& rows) {
  const int type = sqlite3_column_int(stmt, keyColumn + 1);
  sqlite3_value* value = sqlite3_column_value(stmt, keyColumn + 2);
  const int valueType = sqlite3_value_type(value);
  const bool fits = (type == TypeString && valueType == SQLITE_TEXT) ||
                    (type == TypeInt && valueType == SQLITE_INTEGER) ||
                    (type == TypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL));
  if (fits && sqlite3_column_type(stmt, keyColumn + 1) == SQLITE_INTEGER) {
    rows.try_emplace(std::string(key), type, value);
  }
  return fits;
}

// The values that can still be read from a damaged store, and the keys seen whose values
// could not be. A damaged page stops a scan, so the table is read from both ends and every
// key its index still lists is looked up on its own.
Rows Salvage(const std::string& path, std::set<std::string>& lost) {
  Rows rows;
  std::string cause;
  // Reading a WAL file makes its -wal and -shm when they are missing; those are taken away
  // after, so only the player's files move aside.
  std::error_code ec;
  const bool hadWal = fs::exists(path + "-wal", ec);
  const bool hadShm = fs::exists(path + "-shm", ec);
  sqlite3* db = OpenForReading(path, cause);
  if (!db) return rows;
  const auto text = [](sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    return std::string(bytes ? static_cast<const char*>(bytes) : "",
                       static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
  };
  std::set<std::string> listed;
  for (const char* sql : {"SELECT key, type, value FROM prefs NOT INDEXED",
                          "SELECT key, type, value FROM prefs NOT INDEXED ORDER BY rowid DESC",
                          "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key",
                          "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) continue;
    const bool withValues = sqlite3_column_count(stmt) == 3;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
      const std::string key = text(stmt, 0);
      if (withValues) {
        TakeRow(stmt, 0, key, rows);
      } else {
        listed.insert(key);
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_stmt* lookup = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs WHERE key = ?1", -1, &lookup, nullptr) == SQLITE_OK) {
    for (const std::string& key : listed) {
      if (rows.contains(key)) continue;
      ResetOnExit reset{lookup};
      BindText(lookup, 1, key);
      if (sqlite3_step(lookup) != SQLITE_ROW || !TakeRow(lookup, 0, key, rows)) lost.insert(key);
    }
  }
  sqlite3_finalize(lookup);
  sqlite3_close(db);
  if (!hadWal && fs::file_size(path + "-wal", ec) == 0 && !ec) fs::remove(path + "-wal", ec);
  if (!hadShm) fs::remove(path + "-shm", ec);
  return rows;
}

int WriteRows(Conn& c, const Rows& rows) {
  return c.Transaction([&] {
    for (const auto& [key, row] : rows) {
      if (const int rc = c.UpsertValue(key, row.Type, row.Value); rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  });
}

// The keys for a log line: the first ten by name, then how many more.
std::string KeyList(const auto& keys) {
  constexpr size_t Shown = 10;
  std::string list;
  size_t n = 0;
  for (const auto& key : keys) {
    if (n++ == Shown) break;
    if constexpr (requires { key.first; }) {
      list += (list.empty() ? "'" : ", '") + key.first + "'";
    } else {
      list += (list.empty() ? "'" : ", '") + key + "'";
    }
  }
  if (keys.size() > Shown) list += " and " + std::to_string(keys.size() - Shown) + " more";
  return list;
}

// Moves a file that is not a readable store aside. Never deleted: the player's values may
// still be recoverable by hand. The WAL and its index move with it, both so they stay a
// pair and so the fresh file does not replay them.
bool SetAside(const std::string& path) {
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

// An empty file opens as an empty store; a 0-byte file in place of the player's store says
// something went wrong, so it is logged. (A store killed before its first checkpoint may
// be 0 bytes with everything in its WAL: that one is fine.)
void WarnIfEmpty(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != 0 || ec) return;
  if (const auto wal = fs::file_size(path + "-wal", ec); !ec && wal > 0) return;
  Log::Warning("Preferences: {} is empty (0 bytes) and holds no preferences; starting fresh preferences", path);
}

}  // namespace

struct PreferenceStore::Connection : Conn {};

struct PreferenceStore::HeldWrites {
  std::set<std::string, std::less<>> Keys;  // changed in memory: written, or deleted
  bool Wipe = false;                        // everything was deleted first
};

// One change to the store, bound into its statement when it runs.
struct PreferenceStore::Edit {
  enum Kind { Set, Delete, Wipe };
  Edit(Kind what, std::string_view key, int type = 0) : What(what), Key(key), Type(type) {}

  Kind What;
  std::string_view Key;
  int Type;
  std::string_view Text;
  int64_t Int = 0;
  double Real = 0;

  const char* Verb() const { return What == Set ? "write" : "delete"; }

  int Run(Conn& c, std::string* cause) const {
    return c.Transaction(
        [&] {
          switch (What) {
            case Wipe:
              return StepOnce(c.DeleteAll);
            case Delete:
              BindText(c.Delete, 1, Key);
              return StepOnce(c.Delete);
            case Set:
              break;
          }
          BindText(c.Upsert, 1, Key);
          sqlite3_bind_int(c.Upsert, 2, Type);
          if (Type == TypeString) BindText(c.Upsert, 3, Text);
          if (Type == TypeInt) sqlite3_bind_int64(c.Upsert, 3, Int);
          // Every float is exact as a double. SQLite keeps a NaN as NULL, which reads back as NaN.
          if (Type == TypeFloat) sqlite3_bind_double(c.Upsert, 3, Real);
          return StepOnce(c.Upsert);
        },
        cause);
  }
};

PreferenceStore::PreferenceStore(const std::string& folder) : conn_(std::make_unique<Connection>()) {
  if (folder.empty()) {
    Log::Error("Preferences: no data folder; preferences are kept in memory only this run");
    if (!OpenMemory(*conn_) || !FinishMemory(*conn_)) LogFailure("open", "*");
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Preferences: cannot make the folder {}: {}; preferences are kept in memory only this run", folder,
               ec.message());
    if (!OpenMemory(*conn_) || !FinishMemory(*conn_)) LogFailure("open", "*");
    return;
  }
  path_ = (fs::path(folder) / FileName).string();
  WarnIfEmpty(path_);
  OpenResult result = OpenFile(path_, *conn_);
  Rows salvaged;
  if (result.Kind == Open::NotAStore) {
    Log::Error("Preferences: {} is not a readable store: {}", path_, result.Why);
    std::set<std::string> lost;
    salvaged = Salvage(path_, lost);
    if (!salvaged.empty())
      Log::Warning("Preferences: read {} values from the damaged {}: {}", salvaged.size(), path_, KeyList(salvaged));
    if (!lost.empty()) Log::Error("Preferences: the values of {} in {} cannot be read", KeyList(lost), path_);
    if (SetAside(path_)) result = OpenFile(path_, *conn_);
    if (result.Kind == Open::Ok && !salvaged.empty()) {
      if (WriteRows(*conn_, salvaged) == SQLITE_OK) {
        Log::Warning("Preferences: the {} values read from the damaged file are in the fresh {}", salvaged.size(),
                     path_);
      } else {
        LogFailure("copy", "*");
      }
    }
  }
  if (result.Kind == Open::Ok) {
    mode_ = StoreMode::File;
    if (result.JournalMode != "wal") {
      Log::Warning("Preferences: {} runs in journal mode '{}' (no WAL here); writes still sync", path_,
                   result.JournalMode);
    }
    return;
  }

  // The file cannot be written: its values are read into memory. The values read from a
  // damaged file go there too, and stand in for the damaged file itself when it could not
  // be moved aside.
  std::string unread;
  if (OpenMemory(*conn_)) {
    if (result.Kind != Open::NotAStore && fs::exists(path_, ec)) {
      if (sqlite3* file = OpenForReading(path_, unread)) {
        if (const int rc = CopyDatabase(file, *conn_); rc != SQLITE_OK) unread = Cause(file, rc);
        sqlite3_close(file);
      }
    }
    if (FinishMemory(*conn_) && !salvaged.empty()) WriteRows(*conn_, salvaged);
  }
  if (result.Kind == Open::Failed) {
    mode_ = StoreMode::Held;
    held_ = std::make_unique<HeldWrites>();
    for (const auto& row : salvaged) held_->Keys.insert(row.first);
    Log::Error("Preferences: cannot write {}: {}; changes are held in memory and written to it once it can be written",
               path_, result.Why);
  } else {
    mode_ = StoreMode::ReadOnly;
    Log::Error("Preferences: {} cannot be written: {}; its values are read and this run's changes are not kept", path_,
               result.Why);
  }
  if (!unread.empty()) Log::Error("Preferences: the values in {} cannot be read either: {}", path_, unread);
}

PreferenceStore::PreferenceStore(InMemoryTag) : conn_(std::make_unique<Connection>()) {
  if (!OpenMemory(*conn_) || !FinishMemory(*conn_)) LogFailure("open", "*");
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(InMemoryTag{}));
}

PreferenceStore::~PreferenceStore() {
  std::lock_guard lock(mutex_);
  if (mode_ != StoreMode::Held) return;
  TryWriteBack();
  if (mode_ == StoreMode::Held && (held_->Wipe || !held_->Keys.empty())) {
    Log::Error("Preferences: the changes to {} could not be written to {} and are lost", KeyList(held_->Keys), path_);
  }
}

PreferenceStore::StoreMode PreferenceStore::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void PreferenceStore::TryWriteBack() {
  auto file = std::make_unique<Connection>();
  if (OpenFile(path_, *file).Kind != Open::Ok) return;
  const int rc = file->Transaction([&] {
    if (held_->Wipe) {
      if (const int wiped = StepOnce(file->DeleteAll); wiped != SQLITE_OK) return wiped;
    }
    for (const std::string& key : held_->Keys) {
      ResetOnExit reset{conn_->Select};
      BindText(conn_->Select, 1, key);
      int written = SQLITE_OK;
      if (sqlite3_step(conn_->Select) == SQLITE_ROW) {
        written = file->UpsertValue(key, sqlite3_column_int(conn_->Select, 0), sqlite3_column_value(conn_->Select, 1));
      } else {
        BindText(file->Delete, 1, key);
        written = StepOnce(file->Delete);
      }
      if (written != SQLITE_OK) return written;
    }
    return SQLITE_OK;
  });
  if (rc != SQLITE_OK) return;
  Log::Warning("Preferences: {} can be written again; the changes held in memory ({}) are written to it", path_,
               held_->Wipe ? "everything deleted, then " + KeyList(held_->Keys) : KeyList(held_->Keys));
  conn_ = std::move(file);
  mode_ = StoreMode::File;
  held_.reset();
}

void PreferenceStore::HoldInMemory(const std::string& cause) {
  auto memory = std::make_unique<Connection>();
  if (!OpenMemory(*memory)) return;
  const int copied = CopyDatabase(conn_->Db, *memory);
  if (!FinishMemory(*memory)) return;
  Log::Error("Preferences: cannot write {}: {}; changes are held in memory and written to it once it can be written",
             path_, cause);
  if (copied != SQLITE_OK)
    Log::Error("Preferences: the values in {} cannot be read either: {}", path_, Cause(conn_->Db, copied));
  conn_ = std::move(memory);
  mode_ = StoreMode::Held;
  held_ = std::make_unique<HeldWrites>();
}

bool PreferenceStore::Apply(const Edit& edit) {
  std::lock_guard lock(mutex_);
  if (!conn_->Db) {
    LogFailure(edit.Verb(), edit.Key);
    return false;
  }
  if (mode_ == StoreMode::Held) TryWriteBack();
  if (mode_ == StoreMode::ReadOnly) {
    Log::Error("Preferences: {} of '{}' is not kept: {} cannot be written", edit.Verb(), edit.Key, path_);
    return false;
  }
  std::string cause;
  int rc = edit.Run(*conn_, &cause);
  if (rc == SQLITE_OK && mode_ != StoreMode::Held) return true;
  if (rc != SQLITE_OK && mode_ == StoreMode::File && IsWriteFailure(rc)) {
    HoldInMemory(cause);
    if (mode_ == StoreMode::Held) rc = edit.Run(*conn_, &cause);
  }
  if (rc != SQLITE_OK || mode_ != StoreMode::Held) {
    Log::Error("Preferences: {} of '{}' failed in {}: {}", edit.Verb(), edit.Key,
               mode_ == StoreMode::Memory ? std::string("memory") : path_, cause);
    return false;
  }
  if (edit.What == Edit::Wipe) {
    held_->Keys.clear();
    held_->Wipe = true;
  } else {
    held_->Keys.emplace(edit.Key);
  }
  Log::Error("Preferences: {} of '{}' is held in memory until {} can be written", edit.Verb(), edit.Key, path_);
  return false;
}

void PreferenceStore::LogFailure(const char* what, std::string_view key) const {
  Log::Error("Preferences: {} of '{}' failed in {}: {}", what, key,
             mode_ == StoreMode::File ? path_ : std::string("memory"),
             conn_->Db ? sqlite3_errmsg(conn_->Db) : "no store");
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Edit edit(Edit::Set, key, TypeString);
  edit.Text = value;
  return Apply(edit);
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
  Edit edit(Edit::Set, key, TypeInt);
  edit.Int = value;
  return Apply(edit);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  Edit edit(Edit::Set, key, TypeFloat);
  edit.Real = static_cast<double>(value);
  return Apply(edit);
}

bool PreferenceStore::DeleteKey(std::string_view key) { return Apply(Edit(Edit::Delete, key)); }

bool PreferenceStore::DeleteAll() { return Apply(Edit(Edit::Wipe, "*")); }

namespace {

// Steps the read statement for the key; true with the statement on the row when found.
bool Find(sqlite3_stmt* select, std::string_view key) {
  BindText(select, 1, key);
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE)
    Log::Error("Preferences: read of '{}' failed: {}", key, sqlite3_errmsg(sqlite3_db_handle(select)));
  return false;
}

}  // namespace

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  if (!conn_->Db) return std::string(def);
  sqlite3_stmt* select = conn_->Select;
  ResetOnExit reset{select};
  if (!Find(select, key) || sqlite3_column_int(select, 0) != TypeString) return std::string(def);
  // The blob view of TEXT is the stored bytes as they are, embedded NULs included.
  const void* bytes = sqlite3_column_blob(select, 1);
  const int size = sqlite3_column_bytes(select, 1);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
  std::lock_guard lock(mutex_);
  if (!conn_->Db) return def;
  sqlite3_stmt* select = conn_->Select;
  ResetOnExit reset{select};
  if (!Find(select, key) || sqlite3_column_int(select, 0) != TypeInt ||
      sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
    return def;
  }
  const sqlite3_int64 value = sqlite3_column_int64(select, 1);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return def;
  return static_cast<int32_t>(value);
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  if (!conn_->Db) return def;
  sqlite3_stmt* select = conn_->Select;
  ResetOnExit reset{select};
  if (!Find(select, key) || sqlite3_column_int(select, 0) != TypeFloat) return def;
  switch (sqlite3_column_type(select, 1)) {
    case SQLITE_FLOAT:
      return static_cast<float>(sqlite3_column_double(select, 1));
    case SQLITE_NULL:
      return std::numeric_limits<float>::quiet_NaN();
    default:
      return def;
  }
}

bool PreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!conn_->Db) return false;
  ResetOnExit reset{conn_->Exists};
  BindText(conn_->Exists, 1, key);
  const int rc = sqlite3_step(conn_->Exists);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look-up", key);
  return rc == SQLITE_ROW;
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
