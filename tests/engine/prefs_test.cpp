/*
 * Checks the preference store from typed reads and writes down to the SQLite file beneath it,
 * including damaged, foreign, read-only and half-saved files. The store is one per process and is
 * steered through static calls: changes stay in memory until Save, and Close drops whatever was
 * not saved. The fixture gives each test its own folder with an open store, and tests close the
 * store before they replace its file by hand. What was committed is read through a second SQLite
 * connection, and what was reported through log captures. Two tests fork children, one to be held
 * to file permissions and one to be killed while saving.
 */
#include "engine/prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "support/log_watch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Returns the whole file byte for byte. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content, creating the file if it is absent.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection to the store's file, to look at what is on disk.
class RawDatabase {
 public:
  // Opens for reading and writing and creates a missing file, which the foreign database case
  // relies on.
  explicit RawDatabase(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDatabase() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Returns the first column of the first row, or -1 when the SQL fails or gives no row. A count
  // of 0 therefore proves that the table exists and is empty.
  std::int64_t Number(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::int64_t result = -1;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so the failed prepare needs no branch. A statement
    // left open would keep sqlite3_close from closing the connection.
    sqlite3_finalize(statement);
    return result;
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

class PrefsTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so tests do not share files. It is cleared first
  // in case an earlier run ended before TearDown.
  void SetUp() override {
    dir_ = App::DataDir() /
           ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.db";
    Prefs::Open(file_);
  }

  // Closes the store before its folder goes, and gives back the system clock for tests that fixed
  // it.
  void TearDown() override {
    Prefs::Close();
    Clock::UseSystem();
    fs::remove_all(dir_);
  }

  // Does not save first. What can be read afterwards came from the file, not from memory.
  void Reopen() {
    Prefs::Close();
    Prefs::Open(file_);
  }

  // Removes the database together with its side files, so that no state of an earlier case is
  // left. fs::remove accepts files that do not exist.
  void StartEmpty() {
    Prefs::Close();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
    Prefs::Open(file_);
  }

  std::set<std::string> FilesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  fs::path file_;
};

constexpr const char* kKey = "k";

// One sequence of changes to kKey and what the getters must then return. They are called with the
// fallbacks -1, -1.5 and "none", so a field holding its fallback means that the getter finds no
// value of its type. After SetInt 5, for example, GetFloat gives -1.5: values are not converted
// between types.
struct TypedCase {
  const char* name;
  std::function<void()> act;
  bool has;
  int intValue;
  float floatValue;
  const char* stringValue;
};

TEST_F(PrefsTest, TypedValuesInMemoryAndAfterReopen) {
  const TypedCase cases[] = {
      {"never set", [] {}, false, -1, -1.5f, "none"},
      {"int", [] { Prefs::SetInt(kKey, 5); }, true, 5, -1.5f, "none"},
      {"float", [] { Prefs::SetFloat(kKey, 2.5f); }, true, -1, 2.5f, "none"},
      {"string", [] { Prefs::SetString(kKey, "x"); }, true, -1, -1.5f, "x"},
      {"empty string is a value", [] { Prefs::SetString(kKey, ""); }, true, -1, -1.5f, ""},
      {"zero is a value", [] { Prefs::SetInt(kKey, 0); }, true, 0, -1.5f, "none"},
      {"int then float",
       [] {
         Prefs::SetInt(kKey, 5);
         Prefs::SetFloat(kKey, 2.5f);
       },
       true, -1, 2.5f, "none"},
      {"float then string",
       [] {
         Prefs::SetFloat(kKey, 2.5f);
         Prefs::SetString(kKey, "y");
       },
       true, -1, -1.5f, "y"},
      {"string then int",
       [] {
         Prefs::SetString(kKey, "y");
         Prefs::SetInt(kKey, 7);
       },
       true, 7, -1.5f, "none"},
      {"saved int then string",
       [] {
         // The int is already in the file, so the later save has to replace both the type and the
         // value of an existing entry.
         Prefs::SetInt(kKey, 5);
         Prefs::Save();
         Prefs::SetString(kKey, "z");
       },
       true, -1, -1.5f, "z"},
      {"set then delete",
       [] {
         Prefs::SetInt(kKey, 5);
         Prefs::DeleteKey(kKey);
       },
       false, -1, -1.5f, "none"},
      {"saved then delete",
       [] {
         Prefs::SetInt(kKey, 5);
         Prefs::Save();
         Prefs::DeleteKey(kKey);
       },
       false, -1, -1.5f, "none"},
      {"delete then set",
       [] {
         // Deleting an absent key is allowed, and the later set wins over the pending delete.
         Prefs::DeleteKey(kKey);
         Prefs::SetInt(kKey, 6);
       },
       true, 6, -1.5f, "none"},
      {"saved then delete all",
       [] {
         Prefs::SetInt(kKey, 5);
         Prefs::Save();
         Prefs::DeleteAll();
       },
       false, -1, -1.5f, "none"},
      {"delete all then set",
       [] {
         Prefs::SetInt(kKey, 5);
         Prefs::Save();
         Prefs::DeleteAll();
         Prefs::SetFloat(kKey, 1.25f);
       },
       true, -1, 1.25f, "none"},
      {"other keys untouched",
       [] {
         Prefs::SetInt("other", 1);
         Prefs::DeleteKey("other");
       },
       false, -1, -1.5f, "none"},
  };
  for (const TypedCase& c : cases) {
    StartEmpty();
    c.act();
    // The first pass reads the values as just set, then saves and reopens; the second pass reads
    // the same expectations from the file.
    for (const char* stage : {"in memory", "after reopen"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + stage);
      EXPECT_EQ(Prefs::HasKey(kKey), c.has);
      EXPECT_EQ(Prefs::GetInt(kKey, -1), c.intValue);
      EXPECT_EQ(Prefs::GetFloat(kKey, -1.5f), c.floatValue);
      EXPECT_EQ(Prefs::GetString(kKey, "none"), c.stringValue);
      Prefs::Save();
      Reopen();
    }
  }
  // Without a fallback argument, an absent key reads as 0, 0.0 or an empty string.
  EXPECT_EQ(Prefs::GetInt("absent"), 0);
  EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
  EXPECT_EQ(Prefs::GetString("absent"), "");
}

TEST_F(PrefsTest, ExtremeValuesSurviveExactly) {
  // The explicit length keeps the zero byte inside; built from the literal alone the string would
  // end after "a".
  const std::string binary("a\0b", 3);
  const std::string longText(100'000, 'q');
  Prefs::SetInt("min", std::numeric_limits<int>::min());
  Prefs::SetInt("max", std::numeric_limits<int>::max());
  const float floats[] = {-0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          0.1f};
  for (std::size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
  // Kept out of the bitwise comparison: the value only has to come back as some NaN.
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetString("binary", binary);
  Prefs::SetString("utf8", "今日已分享，明日再来！");
  Prefs::SetString("long", longText);
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
  // Compares bit patterns because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
  // comparison.
  for (std::size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat("f" + std::to_string(i))),
              std::bit_cast<std::uint32_t>(floats[i]))
        << i;
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
  EXPECT_EQ(Prefs::GetString("binary"), binary);
  EXPECT_EQ(Prefs::GetString("utf8"), "今日已分享，明日再来！");
  EXPECT_EQ(Prefs::GetString("long"), longText);
}

TEST_F(PrefsTest, KeysAreOpaqueText) {
  // Quotes, SQL, path parts and format marks must be stored as plain text. The two keys starting
  // with "nul" differ only after a zero byte, so cutting keys there would merge them and also make
  // "nul" exist.
  const std::string keys[] = {
      "",
      "a'b\"c",
      "'); DROP TABLE prefs; --",
      "DailyGift_2026-12-27",
      "__RedeemCodeGetted中文兑换码",
      "../../outside",
      "/absolute/path",
      "%s%n",
      std::string("nul\0inside", 10),
      std::string("nul\0other", 9),
      std::string(5000, 'k'),
  };
  // Values start at 100 and differ by key, so two merged keys show up as a wrong number rather
  // than as the fallback -1.
  for (std::size_t i = 0; i < std::size(keys); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 100);
  Prefs::Save();
  Reopen();
  for (std::size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int>(i) + 100) << i;
  EXPECT_FALSE(Prefs::HasKey("nul"));
  Prefs::Close();
  RawDatabase raw(file_);
  EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs"), static_cast<std::int64_t>(std::size(keys)));
  // Keys that look like paths must not create files; only the database and its side files may be
  // there.
  for (const std::string& name : FilesInDir()) EXPECT_TRUE(name.starts_with("prefs.db")) << name;
}

TEST_F(PrefsTest, NothingReachesTheFileBeforeSave) {
  // Stays open beside the store and sees only committed data, so it tells pending changes from
  // saved ones.
  RawDatabase raw(file_);
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "two");
  EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs"), 0);
  Prefs::Save();
  EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs"), 2);

  Prefs::SetInt("a", 3);
  Prefs::DeleteKey("b");
  Prefs::SetInt("c", 4);
  // In memory the value is already 3, while the file keeps 1 until the next Save.
  EXPECT_EQ(raw.Number("SELECT value FROM prefs WHERE key = 'a'"), 1);
  Reopen();  // drops the unsaved changes
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetString("b"), "two");
  EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, SaveWithoutChangesWritesNothing) {
  Prefs::SetInt("a", 1);
  Prefs::Save();
  RawDatabase raw(file_);
  // SQLite changes this number when another connection commits to the database. It can be compared
  // only within one connection, so `raw` stays open for all three readings.
  const std::int64_t version = raw.Number("PRAGMA data_version");
  Prefs::GetInt("a");
  Prefs::HasKey("b");
  Prefs::Save();
  EXPECT_EQ(raw.Number("PRAGMA data_version"), version);
  // Setting the value a key already has still counts as a change, so this Save writes.
  Prefs::SetInt("a", 1);
  Prefs::Save();
  EXPECT_NE(raw.Number("PRAGMA data_version"), version);
}

TEST_F(PrefsTest, DeleteAllReachesTheFileOnlyWithSave) {
  for (int i = 0; i < 50; ++i) Prefs::SetInt("key" + std::to_string(i), i);
  Prefs::Save();
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("key7"));
  // The delete was not saved, so the 50 keys come back from the file.
  Reopen();
  EXPECT_EQ(Prefs::GetInt("key7"), 7);

  Prefs::DeleteAll();
  Prefs::Save();
  Reopen();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(Prefs::HasKey("key" + std::to_string(i)));
  Prefs::Close();
  RawDatabase raw(file_);
  EXPECT_EQ(raw.Number("SELECT count(*) FROM prefs"), 0);
}

TEST_F(PrefsTest, FailedSaveKeepsTheChangesForTheNextSave) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Prefs: saving ");
  Prefs::SetInt("a", 1);
  Prefs::Save();
  RawDatabase writer(file_);
  ASSERT_TRUE(writer.Exec("BEGIN IMMEDIATE"));  // holds the write lock past the store's busy wait
  // Save needs the write lock that `writer` holds, so it waits, gives up and logs an error.
  Prefs::SetInt("a", 2);
  {
    LogCapture capture;
    Prefs::Save();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "saving"));
  }
  // The failed save must not roll the value in memory back to 1.
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  ASSERT_TRUE(writer.Exec("ROLLBACK"));
  LogCapture capture;
  // No new change was made since the failure, so this Save succeeds only if the store still
  // remembers the pending one. Reopening then proves that 2 reached the file.
  Prefs::Save();
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(PrefsTest, OpensTheDataFolderStoreLazily) {
  // This file lies outside the fixture's folder, so the test removes it itself both before and
  // after.
  const fs::path defaultFile = App::DataDir() / "prefs.db";
  Prefs::Close();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(defaultFile.string() + suffix);
  // Asking for the path must not create the file; the first real access does that.
  EXPECT_EQ(Prefs::File(), defaultFile);
  EXPECT_FALSE(fs::exists(defaultFile));
  Prefs::SetInt("lazy", 9);
  Prefs::Save();
  Prefs::Close();
  EXPECT_TRUE(fs::exists(defaultFile));
  // No Open came before this read: after Close, the getter opens the default store again by
  // itself.
  EXPECT_EQ(Prefs::GetInt("lazy"), 9);
  Prefs::Close();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(defaultFile.string() + suffix);
}

// `make` runs with the store closed and the folder empty. It leaves a bad file at the given path,
// with the store closed again and no side files.
struct BrokenCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Saves 300 values of 200 bytes, some 60,000 bytes and so well over six 4096-byte pages, then
// overwrites part of the file.
void MakeDamagedStore(const fs::path& file) {
  Prefs::Open(file);
  for (int i = 0; i < 300; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  Prefs::Save();
  Prefs::Close();
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 4096u * 6);
  // Overwrites bytes 8192 to 16383, the third and fourth 4096-byte blocks. The header at the start
  // stays intact, so the file still looks like a store and the damage lies deeper.
  for (std::size_t i = 4096 * 2; i < 4096 * 4; ++i) bytes[i] = static_cast<char>(0x5A);
  WriteBytes(file, bytes);
}

TEST_F(PrefsTest, UnreadableFilesAreSetAsideAndAFreshStoreStarts) {
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (file is not a database); kept it as prefs.db.");
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (not a preference store of this version (appli");
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (not a preference store of this version (appli");
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (damaged: *** in database main *** Page 4: btr");
  const BrokenCase cases[] = {
      {"garbage",
       [](const fs::path& file) { WriteBytes(file, std::string(10'000, '\x7f') + "not a database"); }},
      {"short garbage", [](const fs::path& file) { WriteBytes(file, "SQLite format 3"); }},
      {"foreign database",
       [](const fs::path& file) {
         // A valid SQLite file whose tables belong to something else, so being readable must not
         // be enough for the store to accept it.
         RawDatabase raw(file);
         raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);");
       }},
      {"newer store version",
       [](const fs::path& file) {
         Prefs::Open(file);
         Prefs::SetInt("key1", 1);
         Prefs::Save();
         Prefs::Close();
         RawDatabase raw(file);
         // Raises only the version number of an otherwise good store.
         raw.Exec("PRAGMA user_version=2");
       }},
      {"damaged store", MakeDamagedStore},
  };
  // The name of the file set aside contains the time, so a fixed clock makes it predictable:
  // 20261227-120000.
  Clock::SetFixed(DateTime::FromParts(2026, 12, 27, 12, 0, 0).ticks);
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Close();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file_);
    // With no side files left, the main file holds the whole content and the byte comparison below
    // is complete.
    for (const char* suffix : {"-wal", "-shm"}) ASSERT_FALSE(fs::exists(file_.string() + suffix));
    const std::string original = ReadBytes(file_);

    LogCapture capture;
    Prefs::Open(file_);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "prefs.db.broken-20261227-120000"));
    const fs::path aside = dir_ / "prefs.db.broken-20261227-120000";
    ASSERT_TRUE(fs::exists(aside));
    // Must match byte for byte, so the store may not change a file it rejects.
    EXPECT_EQ(ReadBytes(aside), original);
    // The newer and the damaged store both contained key1; the fresh store must not take it over.
    EXPECT_FALSE(Prefs::HasKey("key1"));

    Prefs::SetInt("fresh", 1);
    Prefs::Save();
    // Drops the error of the first Open, so the count after Reopen covers only the new store.
    capture.Clear();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  }
}

TEST_F(PrefsTest, AnEmptyFileIsANewStore) {
  Prefs::Close();
  // SQLite takes a file of zero bytes as a new database, so no error is logged and nothing has to
  // be set aside.
  WriteBytes(file_, "");
  LogCapture capture;
  Prefs::Open(file_);
  Prefs::SetInt("a", 1);
  Prefs::Save();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, ASecondBreakInTheSameSecondKeepsBothFiles) {
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (file is not a database); kept it as prefs.db.");
  testing_support::ExpectLog(engine::LogLevel::Error, " cannot be read (file is not a database); kept it as prefs.db.");
  // The clock stands still, so both broken files get the same time stamp and the second needs the
  // suffix "-2" to leave the first in place.
  Clock::SetFixed(DateTime::FromParts(2026, 12, 27, 12, 0, 0).ticks);
  for (const char* content : {"first broken file", "second broken file"}) {
    Prefs::Close();
    WriteBytes(file_, std::string(5000, '#') + content);
    Prefs::Open(file_);
  }
  EXPECT_EQ(ReadBytes(dir_ / "prefs.db.broken-20261227-120000"),
            std::string(5000, '#') + "first broken file");
  EXPECT_EQ(ReadBytes(dir_ / "prefs.db.broken-20261227-120000-2"),
            std::string(5000, '#') + "second broken file");
}

TEST_F(PrefsTest, AStoreThatCannotBeCreatedRunsInMemory) {
  testing_support::ExpectLog(engine::LogLevel::Error, "Prefs: cannot open ");
  StartEmpty();
  Prefs::Close();
  fs::remove(file_);
  // A plain file where a folder is needed makes the open fail even for root, which missing
  // permissions would not.
  WriteBytes(dir_ / "not-a-folder", "x");
  LogCapture capture;
  Prefs::Open(dir_ / "not-a-folder" / "prefs.db");
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  Prefs::SetInt("a", 5);
  // In memory there is nothing to write to, yet Save must not log a second error.
  Prefs::Save();
  EXPECT_EQ(Prefs::GetInt("a"), 5);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  // Only the blocking file may remain, which is why the fixture's own store was removed above.
  EXPECT_EQ(FilesInDir(), std::set<std::string>{"not-a-folder"});
}

// Runs `body` in a child process held to file permissions even when the tests run as root, whose
// capabilities otherwise read and write past them: the child drops those capabilities first. Returns the
// child's answer, or nullopt when permissions could not be made to bind (`probe` stayed writable).
std::optional<std::string> RunHeldToPermissions(const fs::path& probe, const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // Pid 0 means the calling process. Version 3 of this interface splits the capability bits over
    // two data entries, hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    std::string answer = "unbound";
    if (syscall(SYS_capget, &header, data) == 0) {
      // These three capability numbers are below 32, so their bits are in the first entry.
      const auto bypass = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
      data[0].effective &= ~bypass;
      data[0].permitted &= ~bypass;
      data[0].inheritable &= ~bypass;
      // If the capabilities cannot be dropped this becomes 0, which is not negative, so the answer
      // stays "unbound" just as when the probe can still be opened for writing.
      const int writable = syscall(SYS_capset, &header, data) == 0 ? open(probe.c_str(), O_WRONLY) : 0;
      if (writable < 0) {
        answer = body();
      } else {
        close(writable);
      }
    }
    const ssize_t written = write(channel[1], answer.data(), answer.size());
    // _exit leaves the copied process without running the test program's own exit work. A short
    // write gives status 1.
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  // While the parent keeps its copy of the write end open, the read loop would not reach end of
  // file.
  close(channel[1]);
  std::string answer;
  char buffer[256];
  // Reads to the end before waiting for the child, so a long answer cannot fill the pipe and block
  // both sides.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A crash must not pass for missing support: this text matches no expected answer, so the test
  // fails instead of being skipped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  if (answer == "unbound") return std::nullopt;
  return answer;
}

TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsReadAndNeverSetAside) {
  struct Case {
    const char* name;
    fs::perms fileMode;
    fs::perms folderMode;
    const char* seen;  // what the store holds, then after a change, and what it logged
  };
  const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms writable = readable | fs::perms::owner_write;
  const fs::perms folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
  // Without write permission on the folder no file can be created, renamed or removed in it.
  const fs::perms lockedFolder = folder & ~fs::perms::owner_write;
  const Case cases[] = {
      {"read-only file", readable, folder, "a=7 s=kept changed=8 warnings=1 errors=0"},
      {"read-only folder", writable, lockedFolder, "a=7 s=kept changed=8 warnings=1 errors=0"},
      {"both read-only", readable, lockedFolder, "a=7 s=kept changed=8 warnings=1 errors=0"},
      // Cannot be read at all: in memory this session, but still not taken for a broken file.
      {"unreadable file", fs::perms::none, folder, "a=0 s= changed=8 warnings=0 errors=1"},
  };
  // Kept outside the fixture's folder, whose permissions change and whose file names are checked.
  // It is read-only, so opening it for writing fails once permissions bind.
  const fs::path probe = App::DataDir() / "prefs-permission-probe";
  WriteBytes(probe, "");
  fs::permissions(probe, readable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEmpty();
    Prefs::SetInt("a", 7);
    Prefs::SetString("s", "kept");
    Prefs::Save();
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    Prefs::Close();
    const std::string original = ReadBytes(file_);
    fs::permissions(file_, c.fileMode);
    fs::permissions(dir_, c.folderMode);
    // The child reports through a string, since a failed expectation inside it would not reach the
    // parent's test result.
    const std::optional<std::string> seen = RunHeldToPermissions(probe, [&] {
      LogCapture capture;
      Prefs::Open(file_);
      std::string line = "a=" + std::to_string(Prefs::GetInt("a")) + " s=" + Prefs::GetString("s");
      Prefs::SetInt("a", 8);
      // Saved twice, while the expected text allows a single warning or error for the whole
      // session.
      Prefs::Save();
      Prefs::Save();
      line += " changed=" + std::to_string(Prefs::GetInt("a"));
      Prefs::Close();
      return line + " warnings=" + std::to_string(capture.Count(LogLevel::Warning)) +
             " errors=" + std::to_string(capture.Count(LogLevel::Error));
    });
    // Restored before the skip and the checks, because reading the file, reopening it and clearing
    // the folder in TearDown need these permissions.
    fs::permissions(dir_, folder);
    fs::permissions(file_, writable);
    if (!seen) {
      fs::remove(probe);
      GTEST_SKIP() << "file permissions cannot be made to bind in this environment";
    }
    EXPECT_EQ(*seen, c.seen);
    for (const std::string& name : FilesInDir())
      EXPECT_TRUE(name == "prefs.db" || name == "prefs.db-wal" || name == "prefs.db-shm") << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary file.
    EXPECT_TRUE(ReadBytes(file_) == original) << "the store's file changed";
    Reopen();
    // The child's 8 lived only in its memory; the file still holds 7.
    EXPECT_EQ(Prefs::GetInt("a"), 7);
  }
  fs::remove(probe);
}

// A child process saves rounds of 200 keys (one value per round) and is killed at random moments; the
// store must always open cleanly holding exactly one round, never a mix, and never lose a finished save.
TEST_F(PrefsTest, KilledWhileSavingLeavesOneWholeRound) {
  constexpr int kKeys = 200;
  constexpr int kRounds = 50;
  constexpr int kRuns = 20;
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("key" + std::to_string(i));
  // A fixed seed repeats the same choice of kill points in every run of the test.
  std::mt19937 random(20261227);
  int stored = 0;  // the value every key holds; 0 while they are absent
  // The parent holds no open store when it forks; the child opens its own.
  Prefs::Close();
  for (int run = 1; run <= kRuns; ++run) {
    // The child sends one byte after each finished Save, so the parent knows how many saves must
    // have survived.
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      Prefs::Open(file_);
      for (int round = 1; round <= kRounds; ++round) {
        // Run and round together make the value unique, as rounds stay below 1000: run 3, round 7
        // stores 3007.
        for (const std::string& key : keys) Prefs::SetInt(key, run * 1000 + round);
        Prefs::Save();
        const char saved = 1;
        if (write(progress[1], &saved, 1) != 1) _exit(2);
      }
      Prefs::Close();
      _exit(0);
    }
    close(progress[1]);
    // With 0 the parent waits for no save, so the kill can strike while the store is being opened
    // or first written.
    const int killAfter = std::uniform_int_distribution<int>(0, kRounds - 1)(random);
    // Spreads the kill over the next round; no outcome depends on how long the wait really is.
    const int waitMicroseconds = std::uniform_int_distribution<int>(0, 3000)(random);
    int acknowledged = 0;
    char byte = 0;
    while (acknowledged < killAfter && read(progress[0], &byte, 1) == 1) ++acknowledged;
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds));
    // The child has not been waited for yet, so its pid is still its own even if it has already
    // finished.
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is gone, nothing more can enter the pipe. The loop below then counts the
    // saves that finished after the parent stopped reading and ends at end of file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (read(progress[0], &byte, 1) == 1) ++acknowledged;
    close(progress[0]);
    // A child that finished all its rounds before the signal is fine too; any other exit means
    // that it failed by itself.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    SCOPED_TRACE("run " + std::to_string(run) + ", saves finished " + std::to_string(acknowledged));
    LogCapture capture;
    Prefs::Open(file_);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    const int value = Prefs::GetInt(keys[0], 0);
    int mixed = 0;
    // Missing keys read as 0, so a round stored only in part also counts as mixed.
    for (const std::string& key : keys) mixed += Prefs::GetInt(key, 0) != value ? 1 : 0;
    EXPECT_EQ(mixed, 0) << "value " << value;
    // With run 3 and 7 saves acknowledged, the store must hold 3007, or 3008 if the eighth save
    // was committed before its byte was sent. With none acknowledged it holds the value of the run
    // before, or 3001.
    const int lowest = acknowledged == 0 ? stored : run * 1000 + acknowledged;
    const int highest = run * 1000 + std::min(acknowledged + 1, kRounds);
    EXPECT_TRUE(value == lowest || value == highest) << "value " << value;
    // The next run starts from what was really found, which may be one round past the last
    // acknowledged save.
    stored = value;
    Prefs::Close();
  }
  // No kill may have led the store to set its file aside as unreadable.
  for (const std::string& name : FilesInDir()) EXPECT_EQ(name.find("broken"), std::string::npos) << name;
}

}  // namespace
}  // namespace engine
