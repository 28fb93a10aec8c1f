// The store never shows a wrong value: a damaged file is found on opening, reported, set
// aside and never read as values; a good file is never set aside, whatever lies beside it;
// and setting a file aside loses no acknowledged write at any instant.
#include "platform/prefs/sqlite/SqlitePrefs.h"
#include "platform/prefs/sqlite/MoveAside.h"

#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/PrefsError.h"

#include "platform/prefs/ChildProcess.h"
#include "platform/prefs/LoggedLines.h"
#include "platform/prefs/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <set>

namespace platform::prefs {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
using testing::HasSubstr;
using Lines = test::LoggedLines;

// Memory-backed where the machine has one: the sweeps open thousands of stores.
class FastDir {
 public:
  FastDir() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "commando-store-truth-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~FastDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  void clear() const {
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(path_)) fs::remove_all(e.path(), ignored);
  }

 private:
  fs::path path_;
};

// What the healthy store holds: the values a wrong read would change.
const std::map<std::string, Value>& storedValues() {
  static const std::map<std::string, Value> values = [] {
    std::map<std::string, Value> v{{"TotalCash", Value(1234)}, {"Shotgun", Value(1)}, {"SensAim", Value(3.5f)},
                                   {"Tutorial", Value(std::string("NotDone"))}};
    // Enough keys for a second leaf page and an interior page above them.
    for (int i = 0; i < 120; ++i) v.emplace("Level" + std::to_string(i) + "Stars", Value(i * 7));
    return v;
  }();
  return values;
}

std::string healthyStore() {
  TempDir scratch;
  const auto file = prefsFile(scratch.path());
  {
    SqlitePrefs prefs(file, [](const std::string&) {});
    for (const auto& [key, value] : storedValues()) {
      if (auto* i = std::get_if<std::int32_t>(&value)) prefs.setInt(key, *i);
      if (auto* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
      if (auto* s = std::get_if<std::string>(&value)) prefs.setString(key, *s);
    }
  }
  return readBytes(file);
}

enum class Outcome { Exact, Reported, Wrong };

// Opens a store holding `bytes`: either every stored value reads back exactly, or the damage
// was reported and the file set aside untouched. Anything else is a wrong value shown.
Outcome openDamaged(const fs::path& folder, const std::string& bytes, std::string* why) {
  const auto file = prefsFile(folder);
  writeBytes(file, bytes);
  Lines log;
  SqlitePrefs prefs(file, log.logger());
  const bool setAside = fs::exists(folder / "prefs.db.damaged-1");
  if (setAside) {
    const bool reported = log.lines.size() == 1 && log.lines[0].find("moved it to") != std::string::npos;
    const bool intact = readBytes(folder / "prefs.db.damaged-1") == bytes;
    const bool fresh = prefs.keys().empty();
    if (reported && intact && fresh) return Outcome::Reported;
    *why = "set aside, but reported " + std::to_string(reported) + " intact " + std::to_string(intact) + " fresh " +
           std::to_string(fresh);
    return Outcome::Wrong;
  }
  std::vector<std::string> expected;
  for (const auto& [key, value] : storedValues()) expected.push_back(key);
  if (prefs.keys() != expected) {
    *why = "kept with " + std::to_string(prefs.keys().size()) + " keys";
    return Outcome::Wrong;
  }
  for (const auto& [key, value] : storedValues()) {
    if (prefs.value(key) != value) {
      *why = "kept with a wrong " + key;
      return Outcome::Wrong;
    }
  }
  return log.lines.empty() ? Outcome::Exact : (*why = "kept, but reported " + log.lines[0], Outcome::Wrong);
}

// Cut by one byte the store read TotalCash 1234 as 1024, by two as 0.
TEST(StoreTruth, EveryTruncationLengthIsReportedNeverRead) {
  const std::string healthy = healthyStore();
  ASSERT_GE(healthy.size(), 2u * 4096) << "the store should span pages";
  FastDir dir;
  for (std::size_t length = 0; length < healthy.size(); ++length) {
    dir.clear();
    std::string why;
    const Outcome outcome = openDamaged(dir.path(), healthy.substr(0, length), &why);
    ASSERT_EQ(outcome, Outcome::Reported) << "cut to " << length << " of " << healthy.size() << " bytes: " << why;
  }
  dir.clear();
  std::string why;
  EXPECT_EQ(openDamaged(dir.path(), healthy, &why), Outcome::Exact) << why;
}

// Bit flips renamed keys silently. A sweep of one flipped bit at every byte of the file:
// each is read exactly (a bit nobody reads) or reported, never a third outcome.
TEST(StoreTruth, EveryFlippedBitIsReadExactlyOrReported) {
  const std::string healthy = healthyStore();
  FastDir dir;
  int reported = 0, exact = 0;
  for (std::size_t at = 0; at < healthy.size(); ++at) {
    dir.clear();
    std::string bytes = healthy;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
    std::string why;
    const Outcome outcome = openDamaged(dir.path(), bytes, &why);
    ASSERT_NE(outcome, Outcome::Wrong) << "bit " << at % 8 << " of byte " << at << ": " << why;
    (outcome == Outcome::Reported ? reported : exact) += 1;
  }
  // Every page is checksummed: a flip is harmless only in the header's unused bytes.
  EXPECT_GT(reported, static_cast<int>(healthy.size()) - 100) << exact << " flips read exactly";
}

// What lies beside a healthy store is the machine's fault, not the store's: it is read, never
// set aside, and the game plays on without saving.
TEST(StoreTruth, ASideFileThatIsNotAFileNeverMakesAGoodStoreDamaged) {
  const std::string healthy = healthyStore();
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"journal folder", [](const fs::path& p) { fs::create_directory(p.string() + "-journal"); }},
      {"journal FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo((p.string() + "-journal").c_str(), 0600), 0); }},
      {"log folder", [](const fs::path& p) { fs::create_directory(p.string() + "-wal"); }},
      {"log FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo((p.string() + "-wal").c_str(), 0600), 0); }},
      {"shared-memory FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo((p.string() + "-shm").c_str(), 0600), 0); }},
      {"journal linked to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p.string() + "-journal"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = prefsFile(dir.path());
    writeBytes(file, healthy);
    c.plant(file);
    Lines log;
    {
      SqlitePrefs prefs(file, log.logger());
      EXPECT_EQ(prefs.getInt("TotalCash"), 1234);
      EXPECT_EQ(prefs.getString("Tutorial"), "NotDone");
      EXPECT_FALSE(prefs.setInt("TotalCash", 99)) << "nothing is saved beside an unusable side file";
      EXPECT_EQ(prefs.getInt("TotalCash"), 99) << "the write holds for the session";
      EXPECT_FALSE(prefs.setInt("Shotgun", 0));
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_THAT(log.lines[0], HasSubstr("not saved this session"));
    EXPECT_EQ(log.lines.size(), 2u) << "the first write unsaved is reported once";
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    EXPECT_EQ(readBytes(file), healthy) << "the store is untouched";
  }
}

// A folder and file the game may not write (a read-only mount, another user's files): the
// store is read, reported once, never set aside, and the game plays on without saving.
TEST(StoreTruth, AStoreTheGameCannotWriteIsReadAndNotSaved) {
  const std::string healthy = healthyStore();
  TempDir dir;
  const auto file = prefsFile(dir.path());
  writeBytes(file, healthy);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const int status = test::runInChild([&] {
    // Root writes anywhere: the child becomes nobody.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 5;
    Lines log;
    SqlitePrefs prefs(file, log.logger());
    if (prefs.getInt("TotalCash") != 1234 || prefs.getString("Tutorial") != "NotDone") return 6;
    if (prefs.setInt("TotalCash", 1) || prefs.getInt("TotalCash") != 1) return 7;
    if (log.lines.empty() || log.lines[0].find("not saved this session") == std::string::npos) return 8;
    return 0;
  });
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(test::exitedWith(status, 0)) << "wait status " << status;
  EXPECT_EQ(readBytes(file), healthy);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

// Stores written before page checksums must open with their values, and get checksums.
TEST(StoreTruth, AStoreWithoutChecksumsIsGivenThemWithItsValues) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  // The old format, as the game wrote it: write-ahead log, no reserved bytes, format 1; the
  // last writes still in the log, as a kill leaves them.
  const int status = test::runInChild([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 5;
    const char* sql = R"sql(
      PRAGMA journal_mode = WAL;
      CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL,
                          type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID;
      PRAGMA application_id = 1129137231;
      PRAGMA user_version = 1;
      INSERT INTO prefs VALUES ('TotalCash', 'int', 4321), ('Shotgun', 'int', 1), ('SensAim', 'float', 2.5);
    )sql";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 6;
    ::raise(SIGKILL);
    return 7;
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
  Lines log;
  {
    SqlitePrefs prefs(file, log.logger());
    EXPECT_EQ(prefs.getInt("TotalCash"), 4321);
    EXPECT_EQ(prefs.getInt("Shotgun"), 1);
    EXPECT_EQ(prefs.getFloat("SensAim"), 2.5f);
    EXPECT_TRUE(prefs.setInt("TotalCash", 4322));
  }
  EXPECT_THAT(log.lines, testing::IsEmpty());
  const std::string bytes = readBytes(file);
  ASSERT_GE(bytes.size(), 100u);
  EXPECT_EQ(bytes[20], 8) << "eight reserved bytes a page: the checksums";
  EXPECT_EQ(bytes[63], 2) << "format 2";
  EXPECT_EQ(SqlitePrefs(file, log.logger()).getInt("TotalCash"), 4322);
  EXPECT_THAT(log.lines, testing::IsEmpty());
}

// The file systems a data folder may sit on: the set-aside takes another road on each.
struct FolderKind {
  const char* name;
  FolderFeatures features;
};
constexpr FolderKind kFolderKinds[] = {
    {"links and the no-replace flag", {true, true}},
    {"links without the flag", {false, true}},
    {"the flag without links (FAT, network shares)", {true, false}},
    {"neither (the page's file system)", {false, false}},
};

// Switches features off for one test, in this process and the children it forks.
class FolderFeaturesFor {
 public:
  explicit FolderFeaturesFor(FolderFeatures features) : saved_(folderFeatures()) { folderFeatures() = features; }
  ~FolderFeaturesFor() { folderFeatures() = saved_; }

 private:
  FolderFeatures saved_;
};

TEST(StoreTruth, ANoReplaceRenameNeverReplacesOnAnyFolder) {
  for (const FolderKind& kind : kFolderKinds) {
    SCOPED_TRACE(kind.name);
    FolderFeaturesFor use(kind.features);
    TempDir dir;
    writeBytes(dir.path() / "a", "first");
    writeBytes(dir.path() / "b", "second");
    errno = 0;
    EXPECT_FALSE(renameNoReplace(dir.path() / "a", dir.path() / "b"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(dir.path() / "b"), "second");
    EXPECT_EQ(readBytes(dir.path() / "a"), "first");
    EXPECT_TRUE(renameNoReplace(dir.path() / "a", dir.path() / "c"));
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
    EXPECT_EQ(readBytes(dir.path() / "c"), "first");
    // A second name: a link where there are links, else a copy; never over a file.
    EXPECT_FALSE(addNameNoReplace(dir.path() / "c", dir.path() / "b"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readBytes(dir.path() / "b"), "second");
    ASSERT_TRUE(addNameNoReplace(dir.path() / "c", dir.path() / "d"));
    EXPECT_EQ(readBytes(dir.path() / "d"), "first");
    struct stat c {}, d {};
    ASSERT_EQ(::stat((dir.path() / "c").c_str(), &c), 0);
    ASSERT_EQ(::stat((dir.path() / "d").c_str(), &d), 0);
    EXPECT_EQ(c.st_ino == d.st_ino, kind.features.hardLinks);
  }
}

TEST(StoreTruth, ADamagedStoreAndItsLogsAreSetAsideTogetherOnAnyFolder) {
  for (const FolderKind& kind : kFolderKinds) {
    SCOPED_TRACE(kind.name);
    FolderFeaturesFor use(kind.features);
    TempDir dir;
    const auto file = prefsFile(dir.path());
    writeBytes(file, "not a database at all");
    writeBytes(dir.path() / "prefs.db-wal", "its write-ahead log");
    writeBytes(dir.path() / "prefs.db-journal", "its rollback journal");
    Lines log;
    {
      SqlitePrefs prefs(file, log.logger());
      prefs.setInt("TotalCash", 7);
    }
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1"), "not a database at all");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1-wal"), "its write-ahead log");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1-journal"), "its rollback journal");
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db-wal"));
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db-journal"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("moved it to"));
    EXPECT_EQ(SqlitePrefs(file, log.logger()).getInt("TotalCash"), 7);
  }
}

// A kill between the renames of a set-aside lost the log holding TotalCash 4321 and Shotgun
// 1. Killed after every step in turn, the writes are always in one complete set: the store
// (if the set-aside had not decided yet) or the set-aside copy with its log. Without hard
// links the log is copied, not linked, and the same holds.
TEST(StoreTruth, AKillAtAnyStepOfASetAsideKeepsEveryAcknowledgedWrite) {
  for (const FolderKind& kind : kFolderKinds)
  for (int killAt = 1; killAt <= 6; ++killAt) {
    SCOPED_TRACE(std::string(kind.name) + ": killed after step " + std::to_string(killAt));
    FolderFeaturesFor use(kind.features);
    TempDir dir;
    const auto file = prefsFile(dir.path());
    // An old-format store whose acknowledged writes are in its log only.
    int status = test::runInChild([&] {
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 5;
      const char* sql = R"sql(
        PRAGMA journal_mode = WAL;
        CREATE TABLE prefs (name TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;
        PRAGMA application_id = 1129137231;
        PRAGMA user_version = 1;
        PRAGMA wal_checkpoint;
        INSERT INTO prefs VALUES ('TotalCash', 'int', 4321), ('Shotgun', 'int', 1);
      )sql";
      if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 6;
      ::raise(SIGKILL);
      return 7;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    // Then its header is hit: an unknown format, so the store is set aside.
    std::string bytes = readBytes(file);
    bytes[63] = 9;
    writeBytes(file, bytes);

    status = test::runInChild([&] {
      moveAsideStepHook() = [killAt](int step) {
        if (step == killAt) ::raise(SIGKILL);
      };
      SqlitePrefs prefs(file, [](const std::string&) {});
      return 0;
    });
    const bool killed = WIFSIGNALED(status);
    // The next start finishes what the killed one began.
    { SqlitePrefs prefs(file, [](const std::string&) {}); }
    std::vector<fs::path> sets;
    std::set<std::string> numbers;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("prefs.db.damaged-", 0) != 0) continue;
      numbers.insert(name.substr(17, name.find('-', 17) - 17));
      if (name.find('-', 17) == std::string::npos) sets.push_back(e.path());
    }
    ASSERT_EQ(sets.size(), 1u) << "one set aside";
    EXPECT_EQ(numbers.size(), 1u) << "and complete, under one number";
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "no stranger's log beside the fresh store";
    // The set opens with its log and holds the writes.
    sqlite3* db = nullptr;
    TempDir look;
    for (const char* suffix : {"", "-wal"})
      if (fs::exists(sets[0].string() + suffix)) fs::copy_file(sets[0].string() + suffix, look.path() / (std::string("x.db") + suffix));
    ASSERT_EQ(sqlite3_open((look.path() / "x.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE name = 'TotalCash'", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW) << "killed " << killed;
    EXPECT_EQ(sqlite3_column_int(q, 0), 4321);
    sqlite3_finalize(q);
    sqlite3_close(db);
    if (!killed) break;  // past the last step
  }
}

}  // namespace
}  // namespace platform::prefs
