/*
 * Checks how the data folder, the cache folder and the store's path are chosen from a command-line
 * flag and environment variables. Each lookup goes through an in-memory map instead of the process
 * environment, so results don't depend on the variables of whoever runs the tests. Two things
 * still come from the machine: the current directory, against which relative paths are resolved,
 * and the user's password entry, used when HOME is missing.
 */
#include "platform/prefs/DataDirectory.h"

#include <gtest/gtest.h>

#include <map>
#include <pwd.h>
#include <unistd.h>

namespace platform::prefs {
namespace {

// The lambda owns the map, so the lookup stays valid after the argument is gone. A missing name
// gives nullopt but an empty value comes back as an empty string, which lets the cases tell unset
// from empty.
EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

struct DirectoryCase {
  std::string name;
  std::optional<std::string> flag;
  std::map<std::string, std::string> environment;
  std::filesystem::path expected;
};

TEST(DataDirectoryTest, FirstGivenSourceWins) {
  const std::map<std::string, std::string> everything = {
      {"COMMANDO_DATA_DIR", "/env/data"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ann"}};
  const auto cwd = std::filesystem::current_path();
  // The flag and COMMANDO_DATA_DIR name the folder itself, while XDG_DATA_HOME and HOME are bases
  // that get a subfolder: "/xdg" becomes "/xdg/commando". A relative XDG_DATA_HOME is skipped in
  // favour of HOME, not resolved like the other two.
  const std::vector<DirectoryCase> cases = {
      {"flag", "/flag/data", everything, "/flag/data"},
      {"environment override", {}, everything, "/env/data"},
      {"xdg", {}, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ann"}}, "/xdg/commando"},
      {"home", {}, {{"HOME", "/home/ann"}}, "/home/ann/.local/share/commando"},
      {"empty flag is no flag", "", everything, "/env/data"},
      {"empty variables are unset",
       {},
       {{"COMMANDO_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}},
       "/home/ann/.local/share/commando"},
      {"relative xdg is ignored",
       {},
       {{"XDG_DATA_HOME", "rel/xdg"}, {"HOME", "/home/ann"}},
       "/home/ann/.local/share/commando"},
      {"relative flag is made absolute", "saves", everything, cwd / "saves"},
      {"relative override is made absolute", {}, {{"COMMANDO_DATA_DIR", "saves"}}, cwd / "saves"},
  };
  for (const DirectoryCase& c : cases) {
    EXPECT_EQ(dataDirectory(c.flag, fakeEnvironment(c.environment)), c.expected) << c.name;
  }
}

TEST(DataDirectoryTest, WithoutHomeTheUsersHomeDirectoryIsUsed) {
  const passwd* user = ::getpwuid(::getuid());
  // A user id may have no password entry, as in some containers, leaving nothing to compare with.
  if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') {
    GTEST_SKIP() << "this user has no home directory entry";
  }
  EXPECT_EQ(dataDirectory({}, fakeEnvironment({})),
            std::filesystem::path(user->pw_dir) / ".local/share/commando");
}

TEST(DataDirectoryTest, CachesLiveInTheDataFolderUnlessAFolderOfTheirOwnIsNamed) {
  const auto cwd = std::filesystem::current_path();
  EXPECT_EQ(cacheDirectory("/data/commando", fakeEnvironment({})), "/data/commando");
  EXPECT_EQ(cacheDirectory("/data/commando", fakeEnvironment({{"COMMANDO_CACHE_DIR", ""}})), "/data/commando");
  // The named folder is used whole, with no subfolder added.
  EXPECT_EQ(cacheDirectory("/data/commando", fakeEnvironment({{"COMMANDO_CACHE_DIR", "/cache"}})), "/cache");
  EXPECT_EQ(cacheDirectory("/data/commando", fakeEnvironment({{"COMMANDO_CACHE_DIR", "made"}})), cwd / "made");
}

TEST(DataDirectoryTest, TheStoreIsPrefsDbInTheFolder) {
  EXPECT_EQ(prefsFile("/data/commando"), std::filesystem::path("/data/commando/prefs.db"));
}

}  // namespace
}  // namespace platform::prefs
