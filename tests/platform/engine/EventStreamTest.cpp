/*
 * Exercises the event stream with two kinds of sink, one bound to a type and one hearing
 * everything, and asks wants() after each change of who listens. Sinks come off in the reverse
 * order of adding, and recording counts as listening to every type.
 */
#include <gtest/gtest.h>

#include "platform/engine/EventStream.h"
#include "platform/engine/Time.h"

using namespace platform;

namespace {

TEST(EventStreamTest, SinksHearTheirTypesAndEmittersKnowWhetherAnybodyListens) {
  Time time;
  EventStream events(time);
  EXPECT_FALSE(events.wants("sound")) << "nobody listens yet";

  std::vector<std::string> scenes, all;
  events.addSink("scene", [&](const nlohmann::json& e) { scenes.push_back(e["name"]); });
  EXPECT_TRUE(events.wants("scene"));
  EXPECT_FALSE(events.wants("sound"));
  events.emit("sound", {{"clip", "Shot"}});
  events.emit("scene", {{"name", "Menu"}});
  EXPECT_EQ(scenes, std::vector<std::string>{"Menu"});

  // Added after the first "Shot" and "Menu", so it hears neither of them. emit() itself puts the
  // type into the JSON under "type"; the callers here pass only their own keys.
  events.addSink([&](const nlohmann::json& e) { all.push_back(e["type"]); });
  EXPECT_TRUE(events.wants("sound"));
  events.emit("sound", {{"clip", "Shot"}});
  events.emit("scene", {{"name", "Gameplay"}});
  EXPECT_EQ(all, (std::vector<std::string>{"sound", "scene"}));
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Gameplay"}));

  events.popSink();
  EXPECT_FALSE(events.wants("sound")) << "the last sink added goes first";
  events.popSink();
  EXPECT_FALSE(events.wants("scene"));

  events.record(true);
  EXPECT_TRUE(events.wants("sound")) << "a recording keeps every type";
  events.emit("sound", {{"clip", "Reload"}});
  ASSERT_EQ(events.ofType("sound").size(), 1u);
  EXPECT_EQ(events.ofType("sound")[0]["clip"], "Reload");
}

}  // namespace
