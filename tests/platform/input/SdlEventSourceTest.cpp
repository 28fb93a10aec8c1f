/*
 * Hand-made SDL events are pushed into SDL's queue, and the tests check the platform events that
 * one poll turns them into. The helpers fill in only the fields a case needs, and poll returns a
 * fresh list each time, in the order the source produced it. The source keeps state between
 * events, such as which pointers are held, where they are and how large the screen is, so the
 * order of pushes matters. Several cases push events that must vanish, so the size of the list is
 * checked before its entries are read by index.
 */
#include "platform/input/sdl/SdlEventSource.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace platform::input {
namespace {

// Events go through SDL's real queue; only its event system runs, so no display is needed.
class SdlEventSourceTest : public ::testing::Test {
 protected:
  SdlEventSource source;

  // SDL_PushEvent copies the event, so a local is enough. It returns 1 only when the event was
  // queued; 0 means a filter dropped it and a negative value is an error.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Only the scancode is set, not the keycode, so the source has to go by the key's position and
  // not by the keyboard layout.
  static void key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    push(e);
  }
  // The last argument is the mouse's device id. SDL_TOUCH_MOUSEID there marks an event that SDL
  // made up from a touch.
  static void button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.which = mouse;
    push(e);
  }
  static void motion(int x, int y, int dx, int dy, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy, e.motion.which = mouse;
    push(e);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1. The helper leaves SDL's own dx
  // and dy unset, so a delta in the results must come from positions the source remembered.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // The fixed touch device id; the cancelled-lift test expects to be handed this 7 back.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  static void window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    push(e);
  }
  std::vector<Event> poll() {
    std::vector<Event> events;
    source.poll(events);
    return events;
  }
  // std::get throws when the event is of another kind, so a wrong kind fails the test instead of
  // being misread.
  static const PointerEvent& pointer(const Event& e) { return std::get<PointerEvent>(e); }
};

TEST_F(SdlEventSourceTest, KeysArriveByPositionWithRepeatsMarked) {
  key(SDL_KEYDOWN, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDL_SCANCODE_W, true);
  key(SDL_KEYUP, SDL_SCANCODE_W);
  key(SDL_KEYDOWN, SDL_SCANCODE_APPLICATION);  // no key of ours: dropped
  key(SDL_KEYDOWN, SDL_SCANCODE_0);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  const auto events = poll();
  ASSERT_EQ(events.size(), 5u);
  // Each row is key, down, repeat. Six events were pushed and the unmapped one left no entry, so
  // Digit0 directly follows the release of W.
  const KeyEvent expected[] = {{Key::W, true, false},
                               {Key::W, true, true},
                               {Key::W, false, false},
                               {Key::Digit0, true, false},
                               {Key::Escape, true, false}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& k = std::get<KeyEvent>(events[i]);
    EXPECT_EQ(k.key, expected[i].key) << i;
    EXPECT_EQ(k.down, expected[i].down) << i;
    EXPECT_EQ(k.repeat, expected[i].repeat) << i;
  }
}

TEST_F(SdlEventSourceTest, TheMouseIsPointerZeroAndTouchMadeMouseEventsAreDropped) {
  motion(10, 20, 3, 4);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 22);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID);
  motion(60, 60, 1, 1, SDL_TOUCH_MOUSEID);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 22);  // never went down
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 14, 24);
  const auto events = poll();
  // Six pushed, three left: both touch-made events and the lift of a button that was never down
  // are gone.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(pointer(events[0]).phase, PointerPhase::Move);
  EXPECT_EQ(pointer(events[0]).position, glm::vec2(10, 20));
  EXPECT_EQ(pointer(events[0]).delta, glm::vec2(3, 4));
  EXPECT_EQ(pointer(events[1]).phase, PointerPhase::Down);
  EXPECT_EQ(pointer(events[1]).button, MouseButton::Left);
  EXPECT_EQ(pointer(events[2]).phase, PointerPhase::Up);
  EXPECT_EQ(pointer(events[2]).position, glm::vec2(14, 24));
  for (const Event& e : events) EXPECT_TRUE(pointer(e).isMouse());
}

TEST_F(SdlEventSourceTest, EachFingerIsItsOwnPointerInScreenPixels) {
  source.setScreenSize({1000, 500});
  finger(SDL_FINGERDOWN, 111, 0.1f, 0.8f);  // left thumb
  finger(SDL_FINGERDOWN, 222, 0.9f, 0.8f);  // right thumb
  finger(SDL_FINGERMOTION, 111, 0.15f, 0.7f);
  finger(SDL_FINGERUP, 111, 0.15f, 0.7f);
  finger(SDL_FINGERDOWN, 333, 0.5f, 0.5f);    // takes the freed id
  finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f);  // never went down: dropped
  const auto events = poll();
  ASSERT_EQ(events.size(), 5u);
  // Pointer 0 is the mouse, so fingers count from 1 in the order they land, whatever ids SDL gave
  // them.
  EXPECT_EQ(pointer(events[0]).pointer, 1);
  // 0.1 x 1000 = 100 and 0.8 x 500 = 400.
  EXPECT_EQ(pointer(events[0]).position, glm::vec2(100, 400));
  EXPECT_EQ(pointer(events[1]).pointer, 2);
  EXPECT_EQ(pointer(events[2]).phase, PointerPhase::Move);
  EXPECT_EQ(pointer(events[2]).pointer, 1);
  // The finger went from 0.1 to 0.15 of 1000 pixels across, which is 50, and from 0.8 to 0.7 of
  // 500 down, which is -50. The fractions are not exact in floating point, hence the tolerance.
  EXPECT_NEAR(pointer(events[2]).delta.x, 50, 1e-3f);
  EXPECT_NEAR(pointer(events[2]).delta.y, -50, 1e-3f);
  EXPECT_EQ(pointer(events[3]).phase, PointerPhase::Up);
  EXPECT_EQ(pointer(events[3]).pointer, 1);
  EXPECT_EQ(pointer(events[4]).phase, PointerPhase::Down);
  EXPECT_EQ(pointer(events[4]).pointer, 1);
  for (const Event& e : events) EXPECT_EQ(pointer(e).button, MouseButton::None);
}

// SDL reports a browser's touchcancel as a lift; the lifts the page saw cancelled come out
// as cancels, each once, and free their pointer as a lift does.
TEST_F(SdlEventSourceTest, ALiftTheBrowserCancelledIsACancel) {
  source.setScreenSize({1000, 500});
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;
  // The source hands over the device and finger of a lift, and the answer true turns that lift
  // into a cancel. Here only finger 222 was taken away.
  source.setCancelledLift([&](std::int64_t device, std::int64_t finger) {
    asked.push_back({device, finger});
    return finger == 222;
  });
  finger(SDL_FINGERDOWN, 111, 0.1f, 0.8f);
  finger(SDL_FINGERDOWN, 222, 0.9f, 0.8f);
  finger(SDL_FINGERMOTION, 222, 0.8f, 0.8f);
  finger(SDL_FINGERUP, 222, 0.8f, 0.8f);  // taken away
  finger(SDL_FINGERUP, 111, 0.1f, 0.8f);  // lifted
  finger(SDL_FINGERDOWN, 333, 0.5f, 0.5f);
  const auto events = poll();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(pointer(events[2]).phase, PointerPhase::Move);
  EXPECT_EQ(pointer(events[3]).phase, PointerPhase::Cancel);
  EXPECT_EQ(pointer(events[3]).pointer, 2);
  EXPECT_EQ(pointer(events[3]).position, glm::vec2(800, 400));
  // The finger was cancelled where its last move had left it, so there is no further movement to
  // report.
  EXPECT_EQ(pointer(events[3]).delta, glm::vec2(0));
  EXPECT_EQ(pointer(events[4]).phase, PointerPhase::Up);
  EXPECT_EQ(pointer(events[4]).pointer, 1);
  // Pointer 2 was freed first and pointer 1 after it, yet the new finger gets 1: the lowest free
  // id is taken, not the one that has been free longest.
  EXPECT_EQ(pointer(events[5]).pointer, 1) << "the cancelled and the lifted fingers' ids are free again";
  EXPECT_EQ(asked, (std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 222}, {7, 111}})) << "asked of lifts only";
}

TEST_F(SdlEventSourceTest, LosingFocusLiftsEveryHeldPointerFirst) {
  source.setScreenSize({100, 100});
  finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40);
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  finger(SDL_FINGERUP, 5, 0.5f, 0.5f);  // already lifted: dropped
  const auto events = poll();
  // Five events go in and six come out: two presses, a lift made up for each of them, then the two
  // focus changes. The lifts precede the focus loss, so a listener sees its pointers released
  // before it hears that focus went. The real lift of finger 5 then finds no held pointer and
  // yields nothing.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(pointer(events[2]).phase, PointerPhase::Up);
  EXPECT_EQ(pointer(events[2]).pointer, 1);
  EXPECT_EQ(pointer(events[3]).phase, PointerPhase::Up);
  EXPECT_EQ(pointer(events[3]).button, MouseButton::Right);
  EXPECT_FALSE(std::get<FocusEvent>(events[4]).focused);
  EXPECT_TRUE(std::get<FocusEvent>(events[5]).focused);
}

TEST_F(SdlEventSourceTest, TextWheelResizeAndQuit) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The letter t is not a hex digit, so it ends the escape before it. The five bytes and their
  // terminator fit SDL's fixed text buffer.
  std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
  push(text);
  // This move is what gives the wheel event its position: the wheel event pushed below carries
  // none, and the result must report (5, 6).
  motion(5, 6, 0, 0);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The fractional field is filled in, not the whole-step one, so a source that read only whole
  // steps would lose the 1.5.
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(wheel);
  window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 480);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  const auto events = poll();
  // Text, move, wheel, resize and quit, in the order pushed; index 1 is the move, which is not
  // checked further.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(std::get<TextEvent>(events[0]).text, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(std::get<WheelEvent>(events[2]).delta, glm::vec2(0, -1.5f)) << "flipped wheels are turned back";
  EXPECT_EQ(std::get<WheelEvent>(events[2]).position, glm::vec2(5, 6));
  EXPECT_EQ(std::get<ResizeEvent>(events[3]).size, glm::ivec2(800, 480));
  EXPECT_TRUE(std::holds_alternative<QuitEvent>(events[4]));

  // The new size is what later touches scale to.
  finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  // 0.5 x 800 = 400 and 0.5 x 480 = 240, with no call to setScreenSize in this test. If no event
  // came, at() throws and the test fails.
  EXPECT_EQ(pointer(poll().at(0)).position, glm::vec2(400, 240));
}

}  // namespace
}  // namespace platform::input
