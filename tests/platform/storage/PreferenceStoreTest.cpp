/*
 * Drives the preference store against real SQLite files in a scratch folder of the running test,
 * and reads the captured log for what the store reports. The usual path is to write through one
 * store, let its scope end, and ask a second store on the same folder, so that the answer comes
 * from disk. Runs that end in a kill, or that must lack write rights, happen in a forked child.
 * The disk fault and PlayerPrefs are state of the whole process, so tests put them back before
 * they end. A log capture has to exist before the store whose messages it should hold.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/DiskFaults.h"
#include "platform/storage/PreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
  // empty string, with no error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  // Truncation matters when a longer file is already there: without it the old tail would stay
  // behind the new bytes. The folder must exist, as a stream does not create one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using StoreMode = PreferenceStore::StoreMode;

// The progress a player has in the store: the two save slots and the flag choosing one.
const std::string Slot1 = "{\"slot\":1,\"Money\":\"123456\"}";
// The amount differs from the first slot's too, so a store that mixed up the two keys could not
// pass.
const std::string Slot2 = "{\"slot\":2,\"Money\":\"123400\"}";

// A failed assertion leaves this helper but not its caller, which goes on with the failure
// recorded.
void WriteProgress(PreferenceStore& store) {
  ASSERT_TRUE(store.SetString("GameSave1", Slot1));
  ASSERT_TRUE(store.SetString("GameSave2", Slot2));
  ASSERT_TRUE(store.SetInt("IsLoadBackupData", 1));
}

// Takes a const store, so the same check serves read-only, held and writable stores and cannot
// change what it looks at.
void ExpectProgress(const PreferenceStore& store) {
  EXPECT_EQ(store.GetString("GameSave1"), Slot1);
  EXPECT_EQ(store.GetString("GameSave2"), Slot2);
  EXPECT_EQ(store.GetInt("IsLoadBackupData"), 1);
}

// Runs the checks in a child process that cannot write what the test made: a root test
// (CI runs as root, and root writes through any file mode) gives up root for the
// "nobody" user first. The child's failures are reported by its exit status.
void RunWithoutWriteRights(const std::function<void()>& checks) {
  // The child works on a copy of the test's memory, so failures recorded there do not reach the
  // parent by themselves. That is why the result travels back as an exit status.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (geteuid() == 0) {
      const gid_t nobody = 65534;
      // The order matters: groups go first, then the group id, then the user id, because a process
      // that has given up root may no longer change its groups. The setres calls replace the real,
      // effective and saved ids together, so root cannot be taken back.
      if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
          setresuid(nobody, nobody, nobody) != 0) {
        // 77 is an agreement with the parent below, which turns it into a skip. It has to differ
        // from the 0 and 1 that report the checks.
        _exit(77);
      }
    }
    checks();
    // Ends the child here. A plain return would let it carry on with the rest of the test as a
    // second copy of the test program, and _exit also leaves out the exit handlers inherited from
    // the parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only for a child that exited; one ended by a signal is caught here
  // first.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "running as root, and root cannot be given up here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the child failed (see above)";
}

// Sets the disk fault for a scope; the disk works again at its end, whatever happened.
struct ScopedDiskFault {
  explicit ScopedDiskFault(DiskFault fault) { SetDiskFault(fault); }
  // The setting goes to None and not back to an earlier fault, so one scope inside another would
  // end the outer fault early.
  ~ScopedDiskFault() { SetDiskFault(DiskFault::None); }
};

// The folder is named after the test and the process id, so test programs running side by side do
// not share it. SetUp clears it but does not create it: the store makes its own folder, and a test
// that places a file there first has to create it.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) / ("prefs_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Folder() const { return folder_.string(); }
  fs::path File() const { return folder_ / PreferenceStore::FileName; }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    // The folder must exist, or the iterator throws. Entries come in no fixed order, so callers
    // compare counts or look at the whole list.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(entry.path());
    }
    return found;
  }

  fs::path folder_;
};

TEST_F(PreferenceStoreTest, ValuesRoundTripLiveAndAfterReopen) {
  using Value = std::variant<std::string, int32_t, float>;
  // The literal picks the alternative: "hello" becomes a std::string, 0 an int32_t and 0.1f a
  // float. That type later decides which setter and getter are used.
  const struct {
    const char* Key;
    Value Stored;
  } cases[] = {
      {"text", "hello"},
      {"empty text", ""},
      {"unicode", "\xe8\xaa\x9e\xe8\xa8\x80 \xf0\x9f\x90\xb6"},
      {"quote'; DROP TABLE prefs; --", "'); DELETE FROM prefs; --"},
      {"int zero", 0},
      {"int negative", -42},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"float", 0.1f},
      {"float negative zero", -0.0f},
      {"float tiny", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"float infinity", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
  };
  // The fallbacks "default", 7 and 7.0f are not among the stored values, so a getter that fell
  // back to its default would fail the comparison.
  auto check = [&](const PreferenceStore& store) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Key);
      EXPECT_TRUE(store.HasKey(c.Key));
      if (const auto* text = std::get_if<std::string>(&c.Stored)) {
        EXPECT_EQ(store.GetString(c.Key, "default"), *text);
      } else if (const auto* number = std::get_if<int32_t>(&c.Stored)) {
        EXPECT_EQ(store.GetInt(c.Key, 7), *number);
      } else {
        const float stored = std::get<float>(c.Stored);
        const float read = store.GetFloat(c.Key, 7.0f);
        // NaN does not compare equal even to itself, so it needs its own test. Minus zero does
        // compare equal to zero, which is why the sign bit is checked as well below.
        if (std::isnan(stored)) {
          EXPECT_TRUE(std::isnan(read));
        } else {
          EXPECT_EQ(read, stored);
          EXPECT_EQ(std::signbit(read), std::signbit(stored));
        }
      }
    }
  };
  {
    PreferenceStore store(Folder());
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Path(), File().string());
    for (const auto& c : cases) {
      const bool written = std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches are resolved at compile time for the type held, so an int32_t cannot
            // slip into SetFloat by conversion.
            if constexpr (std::is_same_v<T, std::string>) return store.SetString(c.Key, v);
            if constexpr (std::is_same_v<T, int32_t>) return store.SetInt(c.Key, v);
            if constexpr (std::is_same_v<T, float>) return store.SetFloat(c.Key, v);
          },
          c.Stored);
      EXPECT_TRUE(written) << c.Key;
    }
    // A view with no data behind it is still the empty key, not a missing one.
    EXPECT_TRUE(store.SetString(std::string_view(), "by null view"));
    EXPECT_EQ(store.GetString("", "default"), "by null view");
    check(store);
    EXPECT_FALSE(store.HasKey("never written"));
    EXPECT_EQ(store.GetString("never written", "default"), "default");
    EXPECT_EQ(store.GetInt("never written", 7), 7);
    EXPECT_EQ(store.GetFloat("never written", 7.0f), 7.0f);
  }
  // Bytes 18 and 19 of the header are 2 for a file in WAL mode.
  EXPECT_EQ(ReadFile(File()).substr(18, 2), std::string("\2\2"));
  // The first store is gone by now, so the same checks are answered from the file and not from
  // what that object remembered.
  PreferenceStore reopened(Folder());
  check(reopened);
  EXPECT_EQ(reopened.GetString("", "default"), "by null view");
}

TEST_F(PreferenceStoreTest, ReadsOfAnotherTypeGiveTheDefault) {
  PreferenceStore store(Folder());
  store.SetString("s", "12");
  store.SetInt("i", 12);
  store.SetFloat("f", 12.0f);
  // There is no conversion between types: the text "12" read as an int gives the fallback -1, not
  // 12, and the int 12 read as a float gives -1.0f.
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("i", "d"), "d");
  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("f", "d"), "d");
  EXPECT_EQ(store.GetInt("f", -1), -1);

  // A write of another type replaces the value and its type.
  store.SetInt("s", 5);
  // One key has one value of one type. After the int 5 is written, the text "12" is gone and a
  // string read falls back to "d".
  EXPECT_EQ(store.GetInt("s", -1), 5);
  EXPECT_EQ(store.GetString("s", "d"), "d");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
  PreferenceStore store(Folder());
  store.SetString("a", "1");
  store.SetInt("b", 2);
  store.SetFloat("c", 3.0f);

  EXPECT_TRUE(store.DeleteKey("a"));
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetString("a", "gone"), "gone");
  EXPECT_TRUE(store.HasKey("b"));
  // Deleting a key that is absent counts as success, so callers need not ask HasKey first.
  EXPECT_TRUE(store.DeleteKey("not there"));

  EXPECT_TRUE(store.DeleteAll());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_TRUE(store.SetInt("b", 9));  // the store goes on working after a wipe

  // Reopening shows that the wipe reached the file, and that the 9 written after it did too, in
  // place of the earlier 2.
  PreferenceStore reopened(Folder());
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_FALSE(reopened.HasKey("c"));
  EXPECT_EQ(reopened.GetInt("b"), 9);
}

TEST_F(PreferenceStoreTest, StringsKeepEveryByte) {
  // The text starts at 9 bytes and grows by 16 until it reaches 307200, which gives 307209, or
  // 307211 with the closing two. It therefore spreads over many database pages.
  std::string json = "{\"save\":\"";
  while (json.size() < 300 * 1024) json += "0123456789abcdef";
  json += "\"}";
  // The length of 8 must be given: built from the pointer alone, the string would end at the first
  // zero byte and hold just "a". The \xff and \xfe bytes are not valid UTF-8 either.
  const std::string binary("a\0b\xff\xfe\0\0z", 8);
  {
    PreferenceStore store(Folder());
    ASSERT_TRUE(store.SetString("json", json));
    ASSERT_TRUE(store.SetString("binary", binary));
    EXPECT_EQ(store.GetString("binary"), binary);
  }
  PreferenceStore reopened(Folder());
  EXPECT_EQ(reopened.GetString("json"), json);
  EXPECT_EQ(reopened.GetString("binary"), binary);
}

TEST_F(PreferenceStoreTest, UnreadableFileIsSetAsideAndAFreshStoreStarts) {
  // A good file to damage: a store with a value that spans several pages.
  std::string good;
  {
    // The good file is made in a sibling folder, so that nothing of this store is left in the
    // folder under test.
    const fs::path other = folder_.string() + "_good";
    fs::remove_all(other);
    {
      PreferenceStore store(other.string());
      store.SetString("big", std::string(20000, 'b'));
    }
    // Read after the inner scope has closed the store: SQLite moves the WAL into the main file
    // when the last connection closes, and before that the main file could lack the value.
    good = ReadFile(other / PreferenceStore::FileName);
    fs::remove_all(other);
  }
  // Makes sure there is a second page to damage, with more behind it. The 20000 byte value alone
  // needs over four pages of 4096.
  ASSERT_GT(good.size(), 4u * 4096);
  std::string damagedPage = good;
  // Bytes 4096 to 8191 are the second page. The first, with the file header and the schema, stays
  // whole, so the file still looks like a database until its content is read.
  damagedPage.replace(4096, 4096, std::string(4096, '\xee'));
  // Renaming the key column in the stored schema leaves a sound database of another shape.
  std::string foreign = good;
  const size_t column = foreign.find("key TEXT PRIMARY KEY");
  ASSERT_NE(column, std::string::npos);
  // Turns "key" into "kez". The length stays the same, so the sizes recorded around the schema
  // text still fit.
  foreign[column + 2] = 'z';

  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"text", std::string(4096, 'x')},
      {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xee')},
      {"damaged page", damagedPage},
      {"foreign table", foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an empty folder, since the number of files set aside is compared with
    // the round.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Twice in the same second: the second file set aside must not replace the first.
    for (int round = 1; round <= 2; ++round) {
      // In round 2 this replaces the fresh store that round 1 left, so the store meets a damaged
      // file again while the first one set aside is still there.
      WriteFile(File(), c.Bytes);
      LogCapture log;
      {
        PreferenceStore store(Folder());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(log.Has(LogLevel::Error, File().string()));
        EXPECT_FALSE(store.HasKey("k"));
        EXPECT_TRUE(store.SetInt("k", round));
      }
      const auto aside = AsideFiles();
      ASSERT_EQ(aside.size(), static_cast<size_t>(round));
      // Files set aside keep the damaged bytes unchanged, in both rounds, so the data is still
      // there to be examined.
      for (const auto& path : aside) EXPECT_EQ(ReadFile(path), c.Bytes) << path;
      PreferenceStore reopened(Folder());
      EXPECT_EQ(reopened.GetInt("k"), round);
    }
  }
}

TEST_F(PreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  {
    PreferenceStore first(Folder());
    PreferenceStore second(Folder());
    ASSERT_TRUE(first.IsPersistent());
    ASSERT_TRUE(second.IsPersistent());
    EXPECT_TRUE(first.SetString("from", "first"));
    EXPECT_TRUE(second.SetString("from", "second"));
    EXPECT_TRUE(second.SetInt("only second", 2));
    // The first store wrote "first" itself, yet must answer "second". An answer from a private
    // copy of its own write would fail here.
    EXPECT_EQ(first.GetString("from"), "second");
    EXPECT_EQ(first.GetInt("only second"), 2);
  }
  PreferenceStore reopened(Folder());
  EXPECT_EQ(reopened.GetString("from"), "second");
  EXPECT_EQ(reopened.GetInt("only second"), 2);
}

TEST_F(PreferenceStoreTest, WriteSurvivesTheProcessBeingKilled) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    PreferenceStore store(Folder());
    const bool ok = store.IsPersistent() && store.SetString("last words", "kept");
    // The child reports by exit code and makes no test assertions: 1 means the write failed, 2
    // that it outlived the kill. The parent expects neither, but an end by signal.
    if (!ok) _exit(1);
    kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  PreferenceStore store(Folder());
  // The value must have left the process by the time SetString returned true, because the child
  // had no later chance to write it.
  EXPECT_EQ(store.GetString("last words"), "kept");
}

TEST_F(PreferenceStoreTest, UnusableFolderFallsBackToMemory) {
  fs::create_directories(folder_);
  // A regular file stands where the folder should be, so no folder can be made at that path. The
  // empty string is the other unusable name tried.
  const fs::path notAFolder = folder_ / "a file";
  WriteFile(notAFolder, "x");
  for (const std::string& folder : {notAFolder.string(), std::string()}) {
    SCOPED_TRACE(folder);
    LogCapture log;
    PreferenceStore store(folder);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(log.Has(LogLevel::Error, "memory"));
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_EQ(store.GetString("k"), "v");
  }
}

TEST_F(PreferenceStoreTest, ReadOnlyStoreLoadsItsProgressAndRefusesWrites) {
  const struct {
    const char* Name;
    bool FolderWritable;
    // The progress then lies in the WAL beside the main file, as the killed process could not fold
    // it in. A read-only open has to read it from there.
    bool KilledRunLeftItsWal;
  } cases[] = {
      {"read-only folder", false, false},
      {"read-only folder holding the WAL of a killed run", false, true},
      {"read-only file in a writable folder", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(folder_);
    if (c.KilledRunLeftItsWal) {
      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        PreferenceStore store(Folder());
        WriteProgress(store);
        // The kill keeps the store's destructor from running, and keeps the child from going on
        // into the parent's part of the test.
        kill(getpid(), SIGKILL);
      }
      ASSERT_EQ(waitpid(child, nullptr, 0), child);
      ASSERT_GT(fs::file_size(File().string() + "-wal"), 0u);
    } else {
      PreferenceStore store(Folder());
      WriteProgress(store);
    }
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      // The bytes are taken before the rights are, and compared at the end, so a store that
      // changed a file it calls read-only would be found out.
      before.emplace_back(entry.path(), ReadFile(entry.path()));
      fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The execute right stays on the read-only folder: without it the files inside could not be
    // opened even for reading.
    fs::permissions(folder_, c.FolderWritable
                                 ? fs::perms::all
                                 : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    RunWithoutWriteRights([&] {
      LogCapture log;
      PreferenceStore store(Folder());
      EXPECT_EQ(store.Mode(), StoreMode::ReadOnly);
      EXPECT_TRUE(log.Has(LogLevel::Error, File().string() + " cannot be written: it is read-only"));
      ExpectProgress(store);
      EXPECT_FALSE(store.SetString("GameSave1", "{}"));
      EXPECT_FALSE(store.DeleteKey("GameSave2"));
      EXPECT_FALSE(store.DeleteAll());
      // One line for each of the three refused calls above: the write, the single delete and the
      // wipe.
      EXPECT_EQ(log.Count(LogLevel::Error, "is not kept"), 3);
      ExpectProgress(store);
    });

    // With write rights on the folder again, its entries can be removed by the next case and by
    // TearDown.
    fs::permissions(folder_, fs::perms::all);
    for (const auto& [path, bytes] : before) EXPECT_EQ(ReadFile(path), bytes) << path;
    PreferenceStore writable(Folder());
    EXPECT_EQ(writable.Mode(), StoreMode::File);
    ExpectProgress(writable);
  }
}

TEST_F(PreferenceStoreTest, StoreThatCannotBeWrittenHoldsWritesInMemoryUntilItCan) {
  const struct {
    const char* Name;
    DiskFault Fault;
    bool FromTheStart;  // else the disk fails while the store is open
    const char* Cause;
  } cases[] = {
      {"disk full at start", DiskFault::Full, true, "the disk is full"},
      {"disk failing at start", DiskFault::IoError, true, "disk I/O error"},
      {"disk filling up during the run", DiskFault::Full, false, "the disk is full"},
      {"disk failing during the run", DiskFault::IoError, false, "disk I/O error"},
  };
  const std::string bigSave(20000, 'n');  // longer than the file: the disk has to grow it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(folder_);
    {
      PreferenceStore store(Folder());
      WriteProgress(store);
      ASSERT_TRUE(store.SetString("offline minutes", "30"));
    }
    LogCapture log;
    std::unique_ptr<PreferenceStore> store;
    {
      ScopedDiskFault fault(DiskFault::None);  // every file from here on goes through the fault layer
      if (c.FromTheStart) SetDiskFault(c.Fault);
      store = std::make_unique<PreferenceStore>(Folder());
      // A disk that fails from the start puts the store in Held before a write is tried, but the
      // progress on file can still be read. Otherwise the store opens normally and changes mode at
      // the first failed write.
      EXPECT_EQ(store->Mode(), c.FromTheStart ? StoreMode::Held : StoreMode::File);
      ExpectProgress(*store);
      // Starts the fault for the cases where the disk fails during the run; for the others it sets
      // the same fault again.
      SetDiskFault(c.Fault);

      // False here means not on disk, not lost: the new value is what GetString returns further
      // down.
      EXPECT_FALSE(store->SetString("GameSave1", bigSave));
      EXPECT_FALSE(store->DeleteKey("offline minutes"));
      EXPECT_EQ(store->Mode(), StoreMode::Held);
      EXPECT_TRUE(log.Has(LogLevel::Error, "cannot write " + File().string() + ": " + c.Cause));
      // Compared both ways, so an I/O error must not be reported as a full disk.
      EXPECT_EQ(log.Has(LogLevel::Error, "disk is full"), c.Fault == DiskFault::Full);
      EXPECT_EQ(log.Count(LogLevel::Error, "is held in memory until"), 2);
      // The run goes on with what it saved.
      EXPECT_EQ(store->GetString("GameSave1"), bigSave);
      EXPECT_FALSE(store->HasKey("offline minutes"));
      EXPECT_EQ(store->GetString("GameSave2"), Slot2);
    }
    // The disk works again: the next save writes what was held, and itself.
    EXPECT_TRUE(store->SetInt("IsLoadBackupData", 0));
    EXPECT_EQ(store->Mode(), StoreMode::File);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "can be written again"));
    // The store is closed before the file is opened again, so what follows is read from disk.
    store.reset();
    PreferenceStore reopened(Folder());
    EXPECT_EQ(reopened.GetString("GameSave1"), bigSave);
    EXPECT_EQ(reopened.GetString("GameSave2"), Slot2);
    // The fallback is -1 because the expected value is 0: a missing key must not look like a
    // stored zero.
    EXPECT_EQ(reopened.GetInt("IsLoadBackupData", -1), 0);
    EXPECT_FALSE(reopened.HasKey("offline minutes"));
  }

  // A run that ends before the disk works again says what it could not keep.
  LogCapture log;
  {
    // The fault is declared before the store, so it is lifted after the store is destroyed. The
    // store thus ends with the disk still full and has to report the held change.
    ScopedDiskFault fault(DiskFault::Full);
    PreferenceStore store(Folder());
    EXPECT_FALSE(store.SetString("GameSave2", bigSave + "2"));
  }
  EXPECT_TRUE(log.Has(LogLevel::Error, "the changes to 'GameSave2' could not be written"));
  PreferenceStore reopened(Folder());
  // The folder still holds the file of the loop's last case, in which the second slot was left
  // alone. The failed write must not have touched it.
  EXPECT_EQ(reopened.GetString("GameSave2"), Slot2);
}

TEST_F(PreferenceStoreTest, DamagedStoreKeepsTheValuesThatCanStillBeRead) {
  // A real store: filler values first (the first table pages), then the progress, whose
  // long saves run on over overflow pages of their own.
  std::map<std::string, std::string> values;
  // Starting at 1000 gives names of equal length, "filler 1000" to "filler 1299", so none of them
  // is the beginning of another.
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(1000 + i);
    values["filler " + n] = "filler value " + n + " of the first pages";
  }
  std::string save1 = "{\"slot\":1,\"items\":\"", save2 = "{\"slot\":2,\"items\":\"";
  // The running numbers make the text differ from place to place, so a piece such as
  // "one-1000one-1001" marks one spot. Each save comes to 14911 bytes, more than three pages.
  for (int i = 0; i < 2000; ++i) {
    save1 += "one-" + std::to_string(i);
    save2 += "two-" + std::to_string(i);
  }
  values["GameSave1"] = save1 + "\"}";
  values["GameSave2"] = save2 + "\"}";
  std::string good;
  {
    const fs::path other = folder_.string() + "_good";
    fs::remove_all(other);
    {
      PreferenceStore store(other.string());
      for (const auto& [key, value] : values) {
        // The map would hand out the saves first, as 'G' sorts before 'f'. They are passed over
        // here and written after the loop, so that the fillers get the first pages.
        if (key.starts_with("filler")) {
          ASSERT_TRUE(store.SetString(key, value));
        }
      }
      ASSERT_TRUE(store.SetString("GameSave1", values["GameSave1"]));
      ASSERT_TRUE(store.SetString("GameSave2", values["GameSave2"]));
      ASSERT_TRUE(store.SetInt("IsLoadBackupData", 1));
    }
    good = ReadFile(other / PreferenceStore::FileName);
    fs::remove_all(other);
  }
  // The first page of the kind (its first byte: 13 a table leaf, 10 an index leaf, 0 an
  // overflow page's high byte of its next page) that holds the bytes, overwritten.
  const auto damage = [&](std::string_view needle, char kind) {
    std::string bytes = good;
    for (size_t at = good.find(needle); at != std::string::npos; at = good.find(needle, at + 1)) {
      // Rounds down to the start of the page: an offset of 9000 gives 9000 / 4096 = 2, so 8192.
      const size_t page = at / 4096 * 4096;
      // Page 0 is left alone because it begins with the file header and not with a page type. A
      // key can be found in a table page and in an index page, so the type byte decides which hit
      // counts.
      if (page == 0 || good[page] != kind) continue;
      bytes.replace(page, 4096, std::string(4096, '\xee'));
      return bytes;
    }
    // With no fitting page the test is marked as failed, and the good bytes go back just to have
    // something to return.
    ADD_FAILURE() << "no page of kind " << int(kind) << " holds " << needle;
    return bytes;
  };

  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> MustKeep;
    // Null for the damaged index: it repeats keys that the table rows hold too, so no value is
    // lost with it.
    const char* MustLose;
  } cases[] = {
      {"a table page of filler values",
       damage("filler value 1003", 13),
       {"GameSave1", "GameSave2", "filler 1299"},
       "filler 1003"},
      {"a page in the middle of the first save",
       damage("one-1000one-1001", 0),
       {"GameSave2", "filler 1010"},
       "GameSave1"},
      {"a page of the key index", damage("filler 1010", 10), {"GameSave1", "GameSave2", "filler 1010"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(File(), c.Bytes);
    LogCapture log;
    PreferenceStore store(Folder());
    EXPECT_EQ(store.Mode(), StoreMode::File);
    EXPECT_TRUE(log.Has(LogLevel::Error, "moved the unreadable"));
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.Bytes);

    for (const std::string& key : c.MustKeep) EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt("IsLoadBackupData"), 1);
    // What is kept is the value as written, never a damaged one.
    for (const auto& [key, value] : values) {
      // Other fillers may have shared the damaged page, so a missing key is accepted here, but a
      // key that is present must have its exact value.
      if (store.HasKey(key)) {
        EXPECT_EQ(store.GetString(key), value) << key;
      }
    }
    if (c.MustLose) {
      EXPECT_FALSE(store.HasKey(c.MustLose));
      EXPECT_TRUE(log.Has(LogLevel::Error, std::string("'") + c.MustLose + "'")) << "the lost key is named";
    }
    EXPECT_TRUE(log.Has(LogLevel::Warning, "values read from the damaged file are in the fresh"));
  }
}

TEST_F(PreferenceStoreTest, EmptyFileIsLoggedAndStartsFresh) {
  fs::create_directories(folder_);
  WriteFile(File(), "");
  LogCapture log;
  PreferenceStore store(Folder());
  EXPECT_TRUE(log.Has(LogLevel::Warning, File().string() + " is empty (0 bytes)"));
  EXPECT_EQ(store.Mode(), StoreMode::File);
  EXPECT_TRUE(store.SetInt("k", 1));
  // SQLite takes a file of zero bytes for a new database, so there is nothing to set aside and the
  // store starts in place.
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PreferenceStoreTest, PlayerPrefsUsedBeforeOpenWarnsOnceAndWorksInMemory) {
  // PlayerPrefs belongs to the whole process, so whatever store is open is closed first to get the
  // unopened state.
  PlayerPrefs::Close();
  {
    LogCapture log;
    EXPECT_TRUE(PlayerPrefs::SetInt("k", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
    // The three uses above share one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "before it was opened"), 1);
  }

  PlayerPrefs::Open(Folder());
  EXPECT_TRUE(PlayerPrefs::Store().IsPersistent());
  // What was written before Open stayed in the memory store; it is not carried over into the file.
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  PlayerPrefs::SetString("s", "v");
  PlayerPrefs::Save();
  PlayerPrefs::Close();

  PlayerPrefs::Open(Folder());
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
  // Leaves no store open on the folder that TearDown is about to remove, nor one for a later test
  // to find.
  PlayerPrefs::Close();
}

}  // namespace
}  // namespace engine
