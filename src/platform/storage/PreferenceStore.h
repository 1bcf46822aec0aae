#pragma once
// Key-value preferences kept in one SQLite file, "prefs.sqlite", in the data folder.
//
// Values are typed: a key holds a string, an int32 or a float32, and a read of another
// type sees the default (GetInt of a key written with SetFloat returns the default, and
// so on). Setting a key of one type with another replaces it.
//
// Durability: the file runs in WAL mode with synchronous=FULL and every write is its own
// committed transaction, so once a setter has returned true the value survives the
// process being killed or the power going. Save() exists for callers used to an explicit
// flush and does nothing.
//
// Strings may hold any bytes (embedded NUL, invalid UTF-8, long JSON) and read back exactly.
// A float NaN reads back as a quiet NaN (its payload is not kept).
//
// When the file cannot be opened the store logs an error and keeps values in memory for
// the rest of the run. A file that is not a readable store is never deleted: it is renamed
// to "prefs.sqlite.corrupt-<unix seconds>" (with its -wal/-shm files alongside) and a fresh
// store takes its place. One store object is safe to use from several threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  static constexpr const char* FileName = "prefs.sqlite";

  // Opens (creating the folder and the file if needed) the store in the folder.
  explicit PreferenceStore(const std::string& folder);
  // A store that lives in memory only.
  static std::unique_ptr<PreferenceStore> InMemory();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // False when the values only live in memory (no folder given, or the file failed).
  bool IsPersistent() const { return persistent_; }
  // The file behind the store; empty when in memory.
  const std::string& Path() const { return path_; }

  // Writes return false (and log) when the write did not commit.
  bool SetString(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);

  std::string GetString(std::string_view key, std::string_view def = "") const;
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

 private:
  struct InMemoryTag {};
  explicit PreferenceStore(InMemoryTag);

  enum class Open { Ok, NotAStore, Failed };
  Open OpenFile(const std::string& path);
  bool OpenMemory();
  int Prepare();  // an SQLite result code
  void CloseDb();
  bool SetAside(const std::string& path);

  bool Write(sqlite3_stmt* stmt, std::string_view key, const char* what);
  // Steps the read statement for the key; true with the statement on the row when found.
  bool Find(std::string_view key) const;
  void LogFailure(const char* what, std::string_view key) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string path_;
  bool persistent_ = false;
  mutable std::mutex mutex_;
};

// The process-wide store the game uses. The program opens it on the data folder at start;
// tests open their own. Used before Open, it works in memory and warns once.
// Open and Close belong to start-up and shut-down: references from Store() die with Close.
class PlayerPrefs {
 public:
  static void Open(const std::string& folder);
  static void OpenInMemory();
  static void Close();
  static PreferenceStore& Store();

  static bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
  static std::string GetString(std::string_view key, std::string_view def = "") { return Store().GetString(key, def); }
  static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
  static int32_t GetInt(std::string_view key, int32_t def = 0) { return Store().GetInt(key, def); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  // Every write is already durable when it returns; kept for callers that flush.
  static void Save() {}
};

}  // namespace engine
