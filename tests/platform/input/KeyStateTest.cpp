/*
 * Plays scripted events into KeyState frame by frame and checks what it says of a key: whether it
 * is down, and whether it went down or up during this frame. beginFrame() drops the previous
 * frame's edges but keeps what is held, then apply() works in the new events. Mouse buttons are
 * asked for as keys too, such as Key::MouseLeft.
 */
#include "platform/input/KeyState.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::input {
namespace {

KeyEvent down(Key key, bool repeat = false) { return {key, true, repeat}; }
KeyEvent up(Key key) { return {key, false, false}; }
PointerEvent mouse(PointerPhase phase, MouseButton button) {
  return {phase, PointerEvent::mouse, {10, 10}, {0, 0}, button};
}

// Held is a state and the other two are edges, so a tap within one frame reads false, true, true.
struct Expect {
  bool held, pressed, released;
};

TEST(KeyState, TracksHeldKeysAndThisFramesEdges) {
  struct Case {
    const char* name;
    // An empty inner list is a frame with no input: W stays held but no longer counts as pressed.
    std::vector<std::vector<Event>> frames;  // events per frame
    Key key;
    Expect last;  // state after the last frame
  };
  const Case cases[] = {
      {"press", {{down(Key::W)}}, Key::W, {true, true, false}},
      {"held next frame", {{down(Key::W)}, {}}, Key::W, {true, false, false}},
      {"repeats are not presses", {{down(Key::W)}, {down(Key::W, true)}}, Key::W, {true, false, false}},
      {"release", {{down(Key::W)}, {up(Key::W)}}, Key::W, {false, false, true}},
      {"tap within a frame", {{down(Key::Space), up(Key::Space)}}, Key::Space, {false, true, true}},
      {"up without down", {{up(Key::R)}}, Key::R, {false, false, false}},
      {"mouse button", {{mouse(PointerPhase::Down, MouseButton::Left)}}, Key::MouseLeft, {true, true, false}},
      {"mouse moves are not buttons",
       {{mouse(PointerPhase::Down, MouseButton::Right)}, {mouse(PointerPhase::Move, MouseButton::None)}},
       Key::MouseRight,
       {true, false, false}},
      {"touches are not the mouse",
       {{PointerEvent{PointerPhase::Down, 1, {0, 0}, {0, 0}, MouseButton::Left}}},
       Key::MouseLeft,
       {false, false, false}},
      {"focus loss releases",
       {{down(Key::A), mouse(PointerPhase::Down, MouseButton::Left)}, {FocusEvent{false}}},
       Key::A,
       {false, false, true}},
      {"other keys untouched", {{down(Key::A)}}, Key::D, {false, false, false}},
  };
  for (const Case& c : cases) {
    KeyState state;
    for (const auto& events : c.frames) {
      // Must come before apply(); the other way round it would wipe the edges just recorded.
      state.beginFrame();
      state.apply(events);
    }
    EXPECT_EQ(state.held(c.key), c.last.held) << c.name;
    EXPECT_EQ(state.pressed(c.key), c.last.pressed) << c.name;
    EXPECT_EQ(state.released(c.key), c.last.released) << c.name;
  }
}

TEST(KeyState, FocusLossReleasesMouseButtonsToo) {
  KeyState state;
  state.apply(mouse(PointerPhase::Down, MouseButton::Left));
  state.apply(down(Key::LeftShift));
  // Starts a new frame so that the releases checked below come from losing focus alone.
  state.beginFrame();
  state.apply(FocusEvent{false});
  EXPECT_FALSE(state.anyHeld());
  EXPECT_TRUE(state.released(Key::MouseLeft));
  EXPECT_TRUE(state.released(Key::LeftShift));
}

}  // namespace
}  // namespace platform::input
