/*
 * Registers files and a folder as inputs, then asks whether various output paths would overwrite
 * them. Real links on disk make sure that files are compared by identity and not only by spelling.
 */
#include <gtest/gtest.h>

#include <unistd.h>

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
  // The link rows below mean nothing unless both links exist, so a failure here ends the test.
  ASSERT_EQ(::symlink(store.c_str(), (dir.path() / "alias").c_str()), 0);
  ASSERT_EQ(::link(script.c_str(), (dir.path() / "hard").c_str()), 0);
  InputFiles inputs;
  inputs.addFile(store);
  // This file is never created, so it can only be recognised by its path.
  inputs.addFile(store.string() + "-wal");
  inputs.addFile(script);
  inputs.addFolder(dir.path() / "assets");

  struct Case {
    fs::path output;
    bool refused;
  };
  // The last row shares the text "assets" with the folder but lies outside it, so a plain prefix
  // comparison would wrongly refuse it.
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
    // An empty answer means the output is allowed; a refusal starts with the option's name.
    const std::string no = inputs.refusal(c.output, "--events");
    EXPECT_EQ(!no.empty(), c.refused) << c.output << ": " << no;
    if (c.refused) {
      EXPECT_EQ(no.rfind("--events: ", 0), 0u) << no;
    }
  }
  EXPECT_FALSE(inputs.refusal("", "--events").empty());
}

}  // namespace
}  // namespace platform::app
