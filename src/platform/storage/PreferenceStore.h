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
// What the game wrote it can read back, a damaged file never replaces a good copy and
// progress is never lost without a word:
// - A file that can be read but not written (a read-only data folder or file) is read:
//   its values load, every write fails with a logged error and the file is left as it is.
// - A file that cannot be written for another reason (a full disk, an I/O error) has its
//   values read where they can be, and the log names the cause. Writes are kept in memory
//   and fail with a logged error; every write tries the file again, and once it can be
//   written the values changed in memory go to it and the store works on the file again.
//   A write that fails on an open file (the disk filled up during the run) does the same.
// - A file that is not a readable store is never deleted: the values that can still be
//   read from it are copied out, it is renamed to "prefs.sqlite.corrupt-<unix seconds>"
//   (with its -wal/-shm files alongside) and a fresh store takes its place with the
//   values copied out. An empty (0-byte) file is logged as empty.
// - Without a folder the values live in memory for the run.
// One store object is safe to use from several threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

  enum class StoreMode {
    File,      // reads and writes go to the file
    ReadOnly,  // the file's values are read; writes fail
    Held,      // the file cannot be written: writes are held in memory until it can
    Memory,    // no file: the values live in memory for the run
  };
  StoreMode Mode() const;
  // True while reads and writes go to the file.
  bool IsPersistent() const { return Mode() == StoreMode::File; }
  // The file behind the store; empty when it has none.
  const std::string& Path() const { return path_; }

  // Writes return false (and log) when the write did not commit to the file; while the
  // store holds writes in memory, the value is kept there all the same.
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

  struct Connection;
  struct Edit;
  struct HeldWrites;

  // Runs a change on the file (or on the values held in memory); true once committed to the file.
  bool Apply(const Edit& edit);
  // Writes the values held in memory to the file when it can be written again.
  void TryWriteBack();
  void HoldInMemory(const std::string& cause);
  void LogFailure(const char* what, std::string_view key) const;

  std::unique_ptr<Connection> conn_;
  StoreMode mode_ = StoreMode::Memory;
  std::string path_;
  std::unique_ptr<HeldWrites> held_;  // while the mode is Held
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
