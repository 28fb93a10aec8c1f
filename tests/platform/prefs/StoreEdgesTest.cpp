// What the machine or the disk may hand the store besides a healthy file: each ends with a
// message and a game that starts, the unusable file set aside whole.
#include "platform/prefs/sqlite/SqlitePrefs.h"

#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/PrefsError.h"

#include "platform/prefs/ChildProcess.h"
#include "platform/prefs/LoggedLines.h"
#include "platform/prefs/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace platform::prefs {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
using testing::HasSubstr;
using Lines = test::LoggedLines;

std::string storeWith(int keys) {
  TempDir scratch;
  const auto file = prefsFile(scratch.path());
  {
    SqlitePrefs prefs(file, [](const std::string&) {});
    for (int i = 0; i < keys; ++i) prefs.setInt("key" + std::to_string(i), i);
  }
  return readBytes(file);
}

TEST(StoreEdges, AFifoInThePlaceOfTheFileIsSetAsideInsteadOfWaitedOn) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  Lines log;
  {
    SqlitePrefs prefs(file, log.logger());
    EXPECT_TRUE(prefs.setInt("TotalCash", 15));
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("not a plain file"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "prefs.db.damaged-1"));
  EXPECT_EQ(SqlitePrefs(file, log.logger()).getInt("TotalCash"), 15);
}

// Every byte of the header flipped in turn: the store opens (as it was, or fresh with the
// file set aside), and never refuses to start.
TEST(StoreEdges, AFlippedHeaderByteNeverStopsTheStart) {
  const std::string healthy = storeWith(40);
  for (size_t at = 0; at < 100; ++at) {
    TempDir dir;
    const auto file = prefsFile(dir.path());
    std::string bytes = healthy;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    writeBytes(file, bytes);
    Lines log;
    try {
      SqlitePrefs prefs(file, log.logger());
      const bool kept = prefs.getInt("key39", -1) == 39;
      const bool setAside = std::filesystem::exists(dir / "prefs.db.damaged-1");
      EXPECT_TRUE(kept || setAside) << "byte " << at << ": the values went without the file being set aside";
      if (setAside) {
        EXPECT_EQ(readBytes(dir / "prefs.db.damaged-1"), bytes) << "byte " << at;
      }
      EXPECT_TRUE(prefs.setInt("TotalCash", 15)) << "byte " << at;
    } catch (const PrefsError& e) {
      ADD_FAILURE() << "byte " << at << ": " << e.what();
    }
  }
}

// A file-size limit used to kill the game with SIGXFSZ: now the write that would pass it
// fails, is reported, and holds for the session.
TEST(StoreEdges, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  { SqlitePrefs prefs(file, [](const std::string&) {}); prefs.setInt("TotalCash", 15); }
  const int status = test::runInChild([&] {
    const rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 5;
    Lines log;
    SqlitePrefs prefs(file, log.logger());
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) failed = !prefs.setString("big" + std::to_string(i), std::string(4000, 'x'));
    if (!failed || log.lines.empty()) return 6;
    return prefs.getString("big0").size() == 4000 ? 0 : 7;
  });
  EXPECT_TRUE(test::exitedWith(status, 0)) << "wait status " << status;
}

TEST(StoreEdges, AStringThatIsNotUtf8IsReportedAndIgnored) {
  TempDir dir;
  const auto file = prefsFile(dir.path());
  { SqlitePrefs prefs(file, [](const std::string&) {}); prefs.setString("Tutorial", "NotDone"); }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = CAST(x'fffe41' AS TEXT) WHERE name = 'Tutorial'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Lines log;
  SqlitePrefs prefs(file, log.logger());
  EXPECT_FALSE(prefs.hasKey("Tutorial"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("ignoring key 'Tutorial'"));
}

TEST(StoreEdges, Utf8CheckTable) {
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"NotDone", true}, {"caf\xc3\xa9", true}, {"\xf0\x9f\x94\xab", true},
      {"\xff", false}, {"\xc3", false}, {"\xc0\xaf", false} /* overlong */, {"\xed\xa0\x80", false} /* surrogate */,
      {"\xf4\x90\x80\x80", false} /* past U+10FFFF */, {"a\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(isValidUtf8(text), valid) << testing::PrintToString(text);
}

}  // namespace
}  // namespace platform::prefs
