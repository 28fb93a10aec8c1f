/*
 * Queues input by hand and polls it back as events, in the order it was added. The source
 * remembers each pointer's last position to work out move deltas, and a poll empties the queue.
 */
#include "platform/input/queue/QueuedEventSource.h"

#include <gtest/gtest.h>

namespace platform::input {
namespace {

TEST(QueuedEventSource, DeliversInOrderOnceWithMoveDeltasPerPointer) {
  QueuedEventSource source;
  source.pointerDown(1, {100, 100});
  source.pointerDown(2, {500, 300});
  // The moves are interleaved to show that each pointer has its own last position: pointer 1 goes
  // 100 to 110 to 130 in x, giving 10 then 20, while pointer 2 gives 480 - 500 = -20.
  source.pointerMove(1, {110, 95});
  source.pointerMove(2, {480, 300});
  source.pointerMove(1, {130, 90});
  source.pointerUp(1, {130, 90});
  source.keyDown(Key::Space);
  source.text("gg");
  EXPECT_EQ(source.pending(), 8u);

  std::vector<Event> events;
  source.poll(events);
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(source.pending(), 0u);
  const auto& first = std::get<PointerEvent>(events[0]);
  EXPECT_EQ(first.phase, PointerPhase::Down);
  EXPECT_EQ(first.pointer, 1);
  EXPECT_EQ(first.button, MouseButton::None) << "a finger has no button";
  EXPECT_EQ(std::get<PointerEvent>(events[2]).delta, glm::vec2(10, -5));
  EXPECT_EQ(std::get<PointerEvent>(events[3]).delta, glm::vec2(-20, 0));
  EXPECT_EQ(std::get<PointerEvent>(events[4]).delta, glm::vec2(20, -5));
  EXPECT_EQ(std::get<PointerEvent>(events[5]).phase, PointerPhase::Up);
  EXPECT_TRUE(std::get<KeyEvent>(events[6]).down);
  EXPECT_EQ(std::get<TextEvent>(events[7]).text, "gg");

  // A later touch with the same id starts afresh: no delta from the lifted finger.
  source.pointerMove(1, {10, 10});
  events.clear();
  source.poll(events);
  EXPECT_EQ(std::get<PointerEvent>(events.at(0)).delta, glm::vec2(0));
}

TEST(QueuedEventSource, TheMouseUsesTheLeftButtonUnlessTold) {
  QueuedEventSource source;
  source.pointerDown(PointerEvent::mouse, {1, 1});
  // A button that is named is passed on as given, even though the left one went down.
  source.pointerUp(PointerEvent::mouse, {1, 1}, MouseButton::Right);
  std::vector<Event> events;
  source.poll(events);
  EXPECT_EQ(std::get<PointerEvent>(events.at(0)).button, MouseButton::Left);
  EXPECT_EQ(std::get<PointerEvent>(events.at(1)).button, MouseButton::Right);
}

}  // namespace
}  // namespace platform::input
