/*
 * Checks the key names in both directions: each key's name reads back as that key, and names typed
 * by hand are matched loosely, with anything unrecognised giving no key.
 */
#include "platform/input/Key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform::input {
namespace {

TEST(Key, EveryKeyHasAUniqueNameThatReadsBack) {
  std::set<std::string_view> seen;
  // Starts at 1, so value 0 needs no name.
  for (std::size_t i = 1; i < keyCount; ++i) {
    const Key key = static_cast<Key>(i);
    const std::string_view name = keyName(key);
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    EXPECT_EQ(keyFromName(name), key) << name;
  }
}

TEST(Key, NamesInTheSettingsFileAreForgiving) {
  struct Case {
    const char* name;
    std::optional<Key> key;
  };
  // Case is ignored and some keys have several names, but the whole text must match: "WW" is not
  // W.
  const Case cases[] = {
      {"w", Key::W},
      {"SPACE", Key::Space},
      {"Esc", Key::Escape},
      {"escape", Key::Escape},
      {"Tab", Key::Tab},
      {"r", Key::R},
      {"Mouse0", Key::MouseLeft},
      {"mouseright", Key::MouseRight},
      {"5", Key::Digit5},
      {"Return", Key::Enter},
      {"LeftArrow", Key::Left},
      {"Shift", Key::LeftShift},
      {"", std::nullopt},
      {"Hyper", std::nullopt},
      {"WW", std::nullopt},
      {"Unknown", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << "'" << c.name << "'";
}

}  // namespace
}  // namespace platform::input
