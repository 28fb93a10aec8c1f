/*
 * Runs a SQLite-backed settings store against a killed process, damaged or locked files and
 * failing writes, on real files in temporary folders. A typical test prepares a file, opens a
 * SqlitePrefs on it with a Log, then compares the values, the report lines and the files left in
 * the folder. RawDatabase plays the outsider that alters or locks the same file. Opening a second
 * store on the file tells what was written from what the first store only remembers. A Log's
 * callback holds the Log's address, so the Log is declared before the store and outlives it.
 */
#include "platform/prefs/sqlite/SqlitePrefs.h"

#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/PrefsError.h"

#include "platform/prefs/ChildProcess.h"
#include "platform/prefs/LoggedLines.h"
#include "platform/prefs/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace platform::prefs {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
using testing::HasSubstr;

using Log = test::LoggedLines;

// A second connection of our own, for what the store must cope with from outside.
class RawDatabase {
 public:
  // A missing file is created, which foreignDatabaseBytes needs to start a database from nothing.
  explicit RawDatabase(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open failed");
  }
  ~RawDatabase() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Runs every statement in a semicolon-separated string and throws on the first failure, so a
  // test never goes on with half its setup done.
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // Copied first, because sqlite3_free releases the buffer that holds the message.
      std::string message = error ? error : "unknown";
      sqlite3_free(error);
      throw std::runtime_error(std::string(sql) + ": " + message);
    }
  }
  // Gives the first column of the first row as text. On failure it gives SQLite's error message
  // instead, so a failed comparison prints the cause.
  std::string firstAnswer(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      answer = sqlite3_errmsg(db_);
    }
    // Also reached when prepare failed: the statement is then null, and finalizing null does
    // nothing.
    sqlite3_finalize(statement);
    return answer;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Matches the marker anywhere in the name, so a side file such as prefs.db.damaged-1-wal counts
// too. The order is whatever the directory gives.
std::vector<std::filesystem::path> damagedFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// GoogleTest accepts only letters, digits and underscores here, and each name must be unique in
// the suite.
std::string journalName(const testing::TestParamInfo<Journal>& info) {
  return info.param == Journal::WriteAheadLog ? "WriteAheadLog" : "Rollback";
}

// --- Durability under SIGKILL ----------------------------------------------------------

class SqlitePrefsKillTest : public testing::TestWithParam<Journal> {};

// What write number i stores, so the parent can check it without hearing it.
std::string keyFor(std::int32_t i) { return "key-" + std::to_string(i); }
// Lengths cycle through 0 to 299 filler characters, so rows differ in size. The number at the end
// keeps texts of equal length apart: 2 gives "xx2" and 302 gives "xx302".
std::string textFor(std::int32_t i) {
  return std::string(static_cast<std::size_t>(i % 300), 'x') + std::to_string(i);
}

// The remainder picks the type, so three rounds in a row cover all three: 3 stores the int 3, 4
// the float 4.25, 5 the string "xxxxx5".
bool writeNumber(Prefs& prefs, std::int32_t i) {
  switch (i % 3) {
    case 0: return prefs.setInt(keyFor(i), i);
    case 1: return prefs.setFloat(keyFor(i), static_cast<float>(i) + 0.25f);
    default: return prefs.setString(keyFor(i), textFor(i));
  }
}

// Must mirror writeNumber case by case. The fallback of -1 can't pass for a stored number, as
// rounds start at 0. Comparing floats with == is exact because a quarter has an exact binary form
// and stays exact at these sizes.
bool holdsNumber(const Prefs& prefs, std::int32_t i) {
  switch (i % 3) {
    case 0: return prefs.getInt(keyFor(i), -1) == i;
    case 1: return prefs.getFloat(keyFor(i), -1.0f) == static_cast<float>(i) + 0.25f;
    default: return prefs.getString(keyFor(i)) == textFor(i);
  }
}

// A read may return fewer bytes than asked, say 1 and then 3 of a 4-byte number, so it loops until
// the buffer is full. False means end of file or an error, and the buffer may then be partly
// filled.
bool readFull(int fd, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

TEST_P(SqlitePrefsKillTest, EveryAcknowledgedWriteSurvivesSigkill) {
  // Counts acknowledgements read, not writes made. The child keeps writing while the parent reads,
  // so the kill can land anywhere within a round.
  constexpr int kKillAfter = 150;
  constexpr std::int32_t kMaxWrites = 1'000'000;  // the child stops by itself if never killed
  TempDir dir;
  const auto file = prefsFile(dir.path());
  const Journal journal = GetParam();

  // The child sends round numbers into fds[1] and the parent reads them from fds[0]. The parent
  // has to close its own copy of fds[1], or the draining loop after the kill would wait forever
  // instead of reaching end of file.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // Exit codes: 1 for a refused write, 2 for a failed acknowledgement, 3 for an exception. The
    // child leaves through _exit, which skips the exit handlers and the destructors of objects
    // copied from the parent.
    int code = 0;
    try {
      SqlitePrefs prefs(file, [](const std::string&) {}, {journal});
      // Each round: a new key of the next type, then an overwrite of one shared key; only
      // then is the round acknowledged.
      for (std::int32_t i = 0; i < kMaxWrites && code == 0; ++i) {
        // The number goes into the pipe only after both writes returned true. This order is what
        // lets the parent demand every acknowledged round, and it limits how far "last" can run
        // ahead.
        if (!writeNumber(prefs, i) || !prefs.setInt("last", i)) code = 1;
        else if (::write(fds[1], &i, sizeof i) != sizeof i) code = 2;
      }
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  ::close(fds[1]);

  // Starts at -1 so that round 0 is the first one expected; the check in the loop then rejects any
  // gap or repeat.
  std::int32_t lastAcknowledged = -1;
  for (int n = 0; n < kKillAfter; ++n) {
    std::int32_t i;
    ASSERT_TRUE(readFull(fds[0], &i, sizeof i)) << "writer stopped after " << n << " writes";
    ASSERT_EQ(i, lastAcknowledged + 1);
    lastAcknowledged = i;
  }
  ::kill(child, SIGKILL);
  // The child must be gone before the pipe is drained: its write end is closed by then, so the
  // loop ends after the last buffered number.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Proves that the signal ended the child, not an early exit of its own.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // Acknowledgements already in the pipe count as much as those read before the kill.
  for (std::int32_t i; readFull(fds[0], &i, sizeof i);) lastAcknowledged = i;
  ::close(fds[0]);

  Log log;
  SqlitePrefs prefs(file, log.logger(), {journal});
  // A journal left behind by a kill is ordinary recovery, not damage, so opening neither reports
  // anything nor sets a file aside.
  EXPECT_THAT(log.lines, testing::IsEmpty());
  EXPECT_THAT(damagedFiles(dir.path()), testing::IsEmpty());
  for (std::int32_t i = 0; i <= lastAcknowledged; ++i) {
    ASSERT_TRUE(holdsNumber(prefs, i)) << "acknowledged write " << i << " of "
                                       << lastAcknowledged << " is missing";
  }
  // The killed round may have committed its "last" write without acknowledging it.
  EXPECT_GE(prefs.getInt("last", -1), lastAcknowledged);
  // At most one round can be under way at the kill. With 149 acknowledged, "last" holds 149 or
  // 150.
  EXPECT_LE(prefs.getInt("last", -1), lastAcknowledged + 1);
  EXPECT_EQ(RawDatabase(file).firstAnswer("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Journals, SqlitePrefsKillTest,
                         testing::Values(Journal::WriteAheadLog, Journal::Rollback), journalName);

// --- Damaged files ---------------------------------------------------------------------

// A healthy store file spanning several pages, as bytes.
std::string healthyStoreBytes() {
  TempDir scratch;
  const auto file = prefsFile(scratch.path());
  {
    SqlitePrefs prefs(file, [](const std::string&) {});
    // Twelve values of 3000 bytes come to 36000 bytes, well past the 12288 that the truncation
    // case keeps and the second page that another case overwrites.
    for (int i = 0; i < 12; ++i) {
      prefs.setString("key" + std::to_string(i), std::string(3000, static_cast<char>('a' + i)));
    }
  }
  return readBytes(file);
}

std::string randomBytes(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

std::string foreignDatabaseBytes() {
  TempDir scratch;
  const auto file = scratch / "other.db";
  {
    RawDatabase db(file);
    // A sound database as far as SQLite is concerned, so the store has to recognise by its own
    // checks that the contents aren't its own.
    db.exec("CREATE TABLE accounts (name TEXT, balance INTEGER);"
            "INSERT INTO accounts VALUES ('alice', 10);");
  }
  return readBytes(file);
}

// One of our stores whose table someone replaced by hand.
std::string brokenTableBytes() {
  TempDir scratch;
  const auto file = prefsFile(scratch.path());
  { SqlitePrefs prefs(file, [](const std::string&) {}); prefs.setInt("TotalCash", 15); }
  // The temporary connection closes at the end of this statement, before the bytes are read. A
  // table named prefs still exists, but with other columns, which sets this case apart from the
  // dropped table.
  RawDatabase(file).exec("DROP TABLE prefs; CREATE TABLE prefs (name TEXT, amount INTEGER);");
  return readBytes(file);
}

// One of our stores whose table someone dropped: progress used to restart silently.
std::string droppedTableBytes() {
  TempDir scratch;
  const auto file = prefsFile(scratch.path());
  { SqlitePrefs prefs(file, [](const std::string&) {}); prefs.setInt("TotalCash", 1234); }
  RawDatabase(file).exec("DROP TABLE prefs");
  return readBytes(file);
}

struct DamageCase {
  std::string name;
  // A function, so the bytes are built when the case runs and not while the tests are being
  // registered.
  std::function<std::string()> bytes;
  // Matched as a substring of the report line.
  std::string reason;  // part of the report
};

// The header case passes its length of 16 explicitly to keep the closing zero byte, and 16 + 4080
// fills exactly one page of 4096. The truncated case keeps three whole pages, so the cut falls on
// a page boundary.
std::vector<DamageCase> damageCases() {
  return {
      {"TextFile", [] { return std::string("volume=7\nname=commando\n"); }, "not a database"},
      {"RandomBytes", [] { return randomBytes(8192); }, "not a database"},
      {"HeaderThenGarbage",
       [] { return std::string("SQLite format 3\0", 16) + randomBytes(4080); }, ""},
      {"Truncated", [] { return healthyStoreBytes().substr(0, 4096 * 3); }, "where its header promises"},
      {"PageOverwritten",
       [] {
         std::string bytes = healthyStoreBytes();
         // Covers bytes 4104 to 8191: the second page except its first 8 bytes. The first page,
         // with the file header, stays as it was.
         for (std::size_t i = 4096 + 8; i < 4096 * 2; ++i) bytes[i] = '\x5a';
         return bytes;
       },
       ""},
      {"AnotherProgramsDatabase", foreignDatabaseBytes, "another program's data"},
      {"BrokenSettingsTable", brokenTableBytes, "settings table is unusable"},
      {"DroppedSettingsTable", droppedTableBytes, "settings table is missing"},
      {"EmptyFile", [] { return std::string(); }, "it is empty"},
  };
}

class SqlitePrefsDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(SqlitePrefsDamageTest, DamagedFileIsMovedAsideIntactAndReported) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  const std::string bytes = GetParam().bytes();
  writeBytes(file, bytes);
  const auto aside = dir / "prefs.db.damaged-1";

  Log log;
  {
    SqlitePrefs prefs(file, log.logger());
    // Nothing from the damaged file may show up as a value.
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_TRUE(prefs.setInt("TotalCash", 15));
  }
  // An assertion that stops the test, because the next lines index the first report.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr(file.string() + " ("));
  EXPECT_THAT(log.lines[0], HasSubstr("moved it to " + aside.string()));
  EXPECT_THAT(log.lines[0], HasSubstr(GetParam().reason));
  ASSERT_TRUE(std::filesystem::exists(aside));
  // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of raw
  // bytes.
  EXPECT_TRUE(readBytes(aside) == bytes) << "the damaged file was changed";

  // The fresh store is a healthy store of its own.
  SqlitePrefs reopened(file, log.logger());
  // The same log is used again, so a count still at 1 means the second opening reported nothing.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(reopened.getInt("TotalCash"), 15);
  EXPECT_EQ(damagedFiles(dir.path()), std::vector<std::filesystem::path>{aside});
}

INSTANTIATE_TEST_SUITE_P(Cases, SqlitePrefsDamageTest, testing::ValuesIn(damageCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SqlitePrefsTest, ASecondDamagedFileNeverReplacesTheFirst) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  Log log;
  writeBytes(file, "first damaged file");
  { SqlitePrefs prefs(file, log.logger()); }
  // Overwrites the fresh store that the first opening left under the same name, while damaged-1 is
  // still in the folder. The next set-aside must then take number 2.
  writeBytes(file, "second damaged file");
  { SqlitePrefs prefs(file, log.logger()); }

  EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), "first damaged file");
  EXPECT_EQ(readBytes(dir / "prefs.db.damaged-2"), "second damaged file");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_THAT(log.lines[1], HasSubstr("prefs.db.damaged-2"));
}

TEST(SqlitePrefsTest, JournalFilesOfADamagedStoreMoveWithIt) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  writeBytes(file, "not a database at all");
  writeBytes(dir / "prefs.db-wal", "its write-ahead log");
  writeBytes(dir / "prefs.db-journal", "its rollback journal");
  Log log;
  { SqlitePrefs prefs(file, log.logger()); }

  EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1-wal"), "its write-ahead log");
  EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1-journal"), "its rollback journal");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-journal"));
  // One report covers the store and its side files together.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(SqlitePrefsTest, ALockedStoreIsNeitherMovedNorOpened) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  { SqlitePrefs prefs(file, {}, {Journal::Rollback}); prefs.setInt("TotalCash", 15); }
  // In rollback mode an exclusive transaction shuts out readers as well. In write-ahead mode they
  // could still read, hence the explicit mode on both stores.
  RawDatabase other(file);
  other.exec("BEGIN EXCLUSIVE");

  Log log;
  // A busy file isn't a damaged one: opening throws, and the file stays in place with no report.
  EXPECT_THROW(SqlitePrefs(file, log.logger(), {Journal::Rollback, 0}), PrefsError);
  EXPECT_THAT(log.lines, testing::IsEmpty());
  EXPECT_THAT(damagedFiles(dir.path()), testing::IsEmpty());

  other.exec("ROLLBACK");
  EXPECT_EQ(SqlitePrefs(file, log.logger()).getInt("TotalCash"), 15);
}

TEST(SqlitePrefsTest, AnUnreadableRowIsReportedAndKept) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  { SqlitePrefs prefs(file); prefs.setInt("TotalCash", 15); }
  // The row claims to be an int but holds text. exec throws if the insert is refused, so from here
  // on the row is in the file.
  RawDatabase(file).exec("INSERT INTO prefs VALUES ('SensAim', 'int', 'fast')");

  Log log;
  {
    SqlitePrefs prefs(file, log.logger());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("'SensAim'"));
    EXPECT_FALSE(prefs.hasKey("SensAim"));
    EXPECT_EQ(prefs.getInt("TotalCash"), 15);
  }
  // Asked through a separate connection: the store hides the key but must leave the row as it
  // found it.
  EXPECT_EQ(RawDatabase(file).firstAnswer("SELECT value FROM prefs WHERE name = 'SensAim'"),
            "fast");
}

// --- Writes ----------------------------------------------------------------------------

TEST(SqlitePrefsTest, OpeningCreatesMissingFolders) {
  TempDir dir;
  const auto file = prefsFile(dir / "deep" / "er" / "commando");
  { SqlitePrefs prefs(file); ASSERT_TRUE(prefs.setInt("skip", 1)); }
  EXPECT_EQ(SqlitePrefs(file).getInt("skip"), 1);
}

TEST(SqlitePrefsTest, ObserverRunsOnlyOnceTheWriteIsInTheFile) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  SqlitePrefs prefs(file);
  std::vector<std::string> seenByAnotherReader;
  prefs.setWriteObserver([&](const std::string& key, ValueType, const std::string&) {
    // Opens a second store inside the callback. It finds "NotDone" only if the write is already
    // committed and no lock keeps readers out; a call made too early would record "absent".
    seenByAnotherReader.push_back(SqlitePrefs(file).getString(key, "absent"));
  });
  ASSERT_TRUE(prefs.setString("Tutorial", "NotDone"));
  EXPECT_EQ(seenByAnotherReader, std::vector<std::string>{"NotDone"});
}

TEST(SqlitePrefsTest, AWriteThatCannotBeStoredHoldsForTheSessionAndIsReported) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  Log log;
  SqlitePrefs prefs(file, log.logger(), {Journal::WriteAheadLog, 0});
  int heard = 0;
  prefs.setWriteObserver([&](const std::string&, ValueType, const std::string&) { ++heard; });

  RawDatabase other(file);
  // Holds the write lock, so the store can't commit until the rollback below.
  other.exec("BEGIN EXCLUSIVE");
  EXPECT_FALSE(prefs.setInt("TotalCash", 40));
  // The failed write still answers from memory, while the observer, which hears only of stored
  // writes, stays at 0.
  EXPECT_EQ(prefs.getInt("TotalCash"), 40);
  EXPECT_EQ(heard, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("'TotalCash'"));
  EXPECT_THAT(log.lines[0], HasSubstr(file.string()));
  EXPECT_FALSE(prefs.deleteAll());
  EXPECT_EQ(prefs.getInt("TotalCash"), 40) << "a failed wipe must not hide what the file holds";

  other.exec("ROLLBACK");
  // Once the lock is gone the same store saves again without being reopened, and the observer
  // hears its first write.
  EXPECT_TRUE(prefs.setInt("TotalCash", 41));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(SqlitePrefs(file).getInt("TotalCash"), 41);
}

TEST(SqlitePrefsTest, DeleteAllLastsAcrossReopening) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  {
    SqlitePrefs prefs(file);
    prefs.setInt("TotalCash", 15);
    prefs.setFloat("SensAim", 3.0f);
    ASSERT_TRUE(prefs.deleteAll());
  }
  // A new store has only the file to read from, so an empty list shows that the wipe reached it.
  EXPECT_TRUE(SqlitePrefs(file).keys().empty());
}

TEST(SqlitePrefsTest, SaveLeavesEverythingInTheMainFile) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  SqlitePrefs prefs(file);
  // The store was opened without options, so this also pins the default journal mode.
  ASSERT_EQ(prefs.journal(), Journal::Rollback);
  prefs.setInt("TotalStars", 12);
  prefs.setString("Tutorial", "NotDone");
  ASSERT_TRUE(prefs.save());

  // A copy of the main file alone, without the log beside it, holds every value.
  TempDir copy;
  // Copied while the first store is still open, so save() and not closing must have put the values
  // in the main file.
  std::filesystem::copy_file(file, prefsFile(copy.path()));
  SqlitePrefs copied(prefsFile(copy.path()));
  EXPECT_EQ(copied.getInt("TotalStars"), 12);
  EXPECT_EQ(copied.getString("Tutorial"), "NotDone");
}

TEST(SqlitePrefsTest, TwoStoresInOneProcessKeepTheirOwnFiles) {
  TempDir dir;
  SqlitePrefs a(dir / "a.db");
  SqlitePrefs b(dir / "b.db");
  ASSERT_TRUE(a.setInt("TotalCash", 1));
  ASSERT_TRUE(b.setInt("TotalCash", 2));
  EXPECT_EQ(a.getInt("TotalCash"), 1);
  // Read through a new store on b.db, so the 2 comes from that file and not from the memory of b.
  EXPECT_EQ(SqlitePrefs(dir / "b.db").getInt("TotalCash"), 2);
}

}  // namespace
}  // namespace platform::prefs
