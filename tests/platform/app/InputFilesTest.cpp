/*
 * Checks the rules for the files the game reads and writes: which outputs are refused because they
 * would land on an input, what kinds of thing may be read or written over, and when a streamed
 * output becomes visible. The tests build real links, FIFOs and devices, because the answers turn
 * on what the file system holds and not on how a path is spelled. One helper puts a chosen kind of
 * thing at a path and another names what lies there afterwards, so the reading and writing tests
 * are tables with a fresh folder for each row.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include "platform/app/InputFiles.h"
#include "support/TempDir.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;

TEST(InputFiles, AnOutputThatIsAnInputIsRefusedHoweverItIsSpelled) {
  testing_support::TempDir dir;
  const fs::path store = dir.write("data/prefs.db", "stored");
  const fs::path script = dir.write("play.script", "quit\n");
  dir.write("assets/scenes/Demo.json", "{}");
  // Each link gives an input a second name that comparing path text would not match. Both must
  // exist, or the rows that use them would test a missing file instead.
  ASSERT_EQ(::symlink(store.c_str(), (dir.path() / "alias").c_str()), 0);
  ASSERT_EQ(::link(script.c_str(), (dir.path() / "hard").c_str()), 0);
  InputFiles inputs;
  inputs.addFile(store);
  // Registered without being created, so its row below can only be matched by path: there is no
  // file on disk to compare.
  inputs.addFile(store.string() + "-wal");
  inputs.addFile(script);
  inputs.addFolder(dir.path() / "assets");

  struct Case {
    fs::path output;
    bool refused;
  };
  // The accepted rows guard against refusing too much. "assets-copy/x" starts with the same
  // letters as the folder "assets", so a match on bare text instead of whole path parts would
  // refuse it.
  const std::vector<Case> cases = {
      {store, true},
      {dir.path() / "data/../data/./prefs.db", true},
      {dir.path() / "alias", true},                   // a link to it
      {dir.path() / "hard", true},                    // another name of the same file
      {store.string() + "-wal", true},                // not there yet, but the store's own
      {dir.path() / "assets/scenes/Demo.json", true},
      {dir.path() / "assets/new.png", true},          // inside a folder the game reads
      {dir.path() / "events.jsonl", false},
      {dir.path() / "data/shot.png", false},          // beside the store is fine
      {dir.path() / "assets-copy/x", false},
  };
  for (const Case& c : cases) {
    const std::string no = inputs.refusal(c.output, "--events");
    EXPECT_EQ(!no.empty(), c.refused) << c.output << ": " << no;
    if (c.refused) {
      // From position 0, rfind can match only at the very start, which makes this a prefix test:
      // the message opens with the option it is about.
      EXPECT_EQ(no.rfind("--events: ", 0), 0u) << no;
    }
  }
  // An empty path names no input, yet it is refused too.
  EXPECT_FALSE(inputs.refusal("", "--events").empty());
}

}  // namespace
}  // namespace platform::app

// --- Every file the game opens is a regular file of bounded size ----------------------------

namespace platform::app::files_test {

namespace fs = std::filesystem;
using testing_support::TempDir;

// What lies at a path before the game reads or writes it.
enum class Thing { Absent, Regular, Fifo, Folder, LinkToRegular, LinkToZero, LinkToNothing, Large };

// Returns the path even for Absent, where nothing is made. LinkToRegular also leaves "real-" +
// name beside the link, so "out.png" points at "real-out.png", which the writing test reads by
// that name.
fs::path make(const TempDir& dir, Thing thing, const std::string& name) {
  const fs::path p = dir.path() / name;
  switch (thing) {
    case Thing::Absent: break;
    case Thing::Regular: dir.write(name, "old bytes"); break;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    case Thing::Fifo: EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    case Thing::Folder: fs::create_directories(p); break;
    case Thing::LinkToRegular:
      dir.write("real-" + name, "old bytes");
      fs::create_symlink(dir.path() / ("real-" + name), p);
      break;
    case Thing::LinkToZero: fs::create_symlink("/dev/zero", p); break;
    case Thing::LinkToNothing: fs::create_symlink(dir.path() / "nowhere", p); break;
    case Thing::Large: dir.write(name, std::string(2048, 'x')); break;
  }
  return p;
}

// symlink_status does not follow a final link, so a link is "link" whatever it points at, even
// nothing. The error code keeps a missing path from throwing.
std::string fileType(const fs::path& p) {
  std::error_code ec;
  const auto s = fs::symlink_status(p, ec);
  if (!fs::exists(s)) return "absent";
  if (fs::is_symlink(s)) return "link";
  if (fs::is_fifo(s)) return "fifo";
  if (fs::is_directory(s)) return "folder";
  return fs::is_regular_file(s) ? "regular" : "other";
}

TEST(Files, EveryInputIsARegularFileReadWithinItsLimitWithoutWaiting) {
  // The limit lies between the 9 bytes of "old bytes" and the 2048 of Large.
  constexpr FileKind kTiny{"test file", 1024};
  struct Case {
    Thing thing;
    const char* error;  // empty: read whole
  };
  const Case cases[] = {
      {Thing::Regular, ""},
      {Thing::LinkToRegular, ""},
      {Thing::Absent, "cannot open the file"},
      {Thing::Fifo, "the test file is a FIFO, not a regular file"},  // would block without O_NONBLOCK
      {Thing::Folder, "the test file is a folder, not a regular file"},
      {Thing::LinkToZero, "the test file is a character device, not a regular file"},  // endless
      {Thing::LinkToNothing, "cannot open the file"},
      {Thing::Large, "the test file is larger than 1024 bytes"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path p = make(dir, c.thing, "input");
    // The trace shows the enumerator's number, counted from Absent as 0: a failure marked 5 is
    // LinkToZero.
    SCOPED_TRACE(static_cast<int>(c.thing));
    if (*c.error == '\0') {
      EXPECT_EQ(readInputFile(p, kTiny), "old bytes");
      continue;
    }
    try {
      readInputFile(p, kTiny);
      // A non-fatal failure, so the remaining rows still run.
      ADD_FAILURE() << "read";
    } catch (const InputFileError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr(p.string() + ": ")) << "names the file";
      EXPECT_THAT(e.what(), testing::HasSubstr(c.error));
    }
  }
  EXPECT_THROW(readInputFile("/dev/zero", kTiny), InputFileError);
  // Reading this device would end at once with no bytes, well within the limit, so the refusal has
  // to come from the kind of file.
  EXPECT_THROW(readInputFile("/dev/null", kTiny), InputFileError);
}

TEST(Files, AnOutputReplacesOnlyARegularFileOrNothingAndNeverHalfway) {
  struct Case {
    Thing thing;
    bool written;
    const char* after;  // what is at the path afterwards
  };
  // The two kinds of link end differently: one with a target is written through, while a dangling
  // one is itself replaced by a regular file.
  const Case cases[] = {
      {Thing::Absent, true, "regular"},
      {Thing::Regular, true, "regular"},
      {Thing::LinkToRegular, true, "link"},  // the file it names is written, the link kept
      {Thing::LinkToNothing, true, "regular"},
      {Thing::Fifo, false, "fifo"},
      {Thing::Folder, false, "folder"},
      {Thing::LinkToZero, false, "link"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path p = make(dir, c.thing, "out.png");
    SCOPED_TRACE(static_cast<int>(c.thing));
    // Only the exception clears this, so a call that returns quietly without writing is caught by
    // the content check below.
    bool written = true;
    try {
      writeOutputFile(p, "new bytes");
    } catch (const OutputFileError& e) {
      written = false;
      EXPECT_THAT(e.what(), testing::HasSubstr("only over a regular file or nothing"));
    }
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(fileType(p), c.after);
    if (c.written) {
      EXPECT_EQ(readInputFile(p, files::kSettings), "new bytes");
    }
    if (c.thing == Thing::LinkToRegular) {
      EXPECT_EQ(readInputFile(dir.path() / "real-out.png", files::kSettings), "new bytes");
    }
    // Nothing is left beside it: no temporary, written or not.
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
  }
}

// Run as root, a screenshot named after a device used to replace the device.
TEST(Files, ADeviceIsNeverReplaced) {
  TempDir dir;
  const fs::path device = dir.path() / "null";
  // Making a device node takes privilege, so an ordinary user's run stops here and skips the
  // /dev/full check as well.
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device here";
  EXPECT_THROW(writeOutputFile(device, "png"), OutputFileError);
  // The streamed writer refuses on construction, before any byte is handed to it.
  EXPECT_THROW(OutputFile{device}, OutputFileError);
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_THROW(OutputFile{"/dev/full"}, OutputFileError);
}

TEST(Files, AStreamedOutputAppearsWholeOnlyWhenCommitted) {
  TempDir dir;
  const fs::path p = dir.write("events.jsonl", "the last run's events\n");
  std::string error;
  {
    OutputFile out(p);
    for (int i = 0; i < 20000; ++i) out.write("{\"line\": " + std::to_string(i) + "}\n");  // past the buffer
    EXPECT_EQ(readInputFile(p, files::kSettings), "the last run's events\n") << "untouched until the end";
    error = out.commit();
  }
  EXPECT_EQ(error, "");
  // The lines add up to 308,890 bytes (11 each plus the digits of the number), so the limit used
  // here must allow at least that.
  const std::string text = readInputFile(p, files::kScript);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20000);
  // The last line is 16 characters with its newline, so finding it at size - 16 shows that nothing
  // follows it.
  EXPECT_EQ(text.rfind("{\"line\": 19999}\n"), text.size() - 16);
}

// Another name for a file inside an input folder (a hard link, or a link to it) is that file.
TEST(Files, AnOutputThatIsAHardLinkToAnAssetIsRefused) {
  TempDir dir;
  const fs::path asset = dir.write("assets/scenes/Menu.json", "{}");
  // Outside the input folder, so its path gives nothing away; only the identity of the file ties
  // it to the asset.
  const fs::path hard = dir.path() / "elsewhere/events.jsonl";
  fs::create_directories(hard.parent_path());
  ASSERT_EQ(::link(asset.c_str(), hard.c_str()), 0);
  fs::create_symlink(hard, dir.path() / "link.jsonl");
  InputFiles inputs;
  inputs.addFolder(dir.path() / "assets");
  // The message names the asset, although the output was spelled events.jsonl.
  EXPECT_THAT(inputs.refusal(hard, "--events"), testing::HasSubstr("Menu.json, which the game reads"));
  EXPECT_THAT(inputs.refusal(dir.path() / "link.jsonl", "--events"), testing::HasSubstr("which the game reads"));
  // Sharing a folder with the hard link is no reason to refuse.
  EXPECT_EQ(inputs.refusal(dir.path() / "elsewhere/other.jsonl", "--events"), "");
}

}  // namespace platform::app::files_test

