#pragma once
// glm exactly as the engine configures it (see platform/engine/Math.h).
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include "platform/input/Key.h"

#include <glm/glm.hpp>
#include <string>
#include <variant>

namespace platform::input {

// Cancel: a finger taken away rather than lifted (the system or the browser took the touch
// over); it lets go of what it held and clicks nothing.
enum class PointerPhase { Down, Move, Up, Cancel };
enum class MouseButton : std::uint8_t { None, Left, Right, Middle, Back, Forward };

// A finger or the mouse, in screen pixels from the top-left corner. The mouse is always
// pointer 0 and says which button went down or up (None while it merely moves); each touch
// gets the smallest free id from 1 up, kept until that finger lifts.
struct PointerEvent {
  static constexpr int mouse = 0;

  PointerPhase phase = PointerPhase::Move;
  int pointer = mouse;
  glm::vec2 position{0};
  glm::vec2 delta{0};  // movement since this pointer's previous event, for Move
  MouseButton button = MouseButton::None;

  bool isMouse() const { return pointer == mouse; }
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool repeat = false;  // sent again by the keyboard while held
};

// Typed text (UTF-8), after the keyboard layout and any input method.
struct TextEvent {
  std::string text;
};

// Wheel notches; positive y scrolls away from the user, positive x to the right.
struct WheelEvent {
  glm::vec2 delta{0};
  glm::vec2 position{0};  // where the mouse was
};

struct ResizeEvent {
  glm::ivec2 size{0};  // pixels
};

// The window or app went to the background (false: another window took the focus, or the
// window was minimised or hidden) or came back (true). Every pointer held is released just
// before a loss of focus.
struct FocusEvent {
  bool focused = true;
};

struct QuitEvent {};

using Event = std::variant<PointerEvent, KeyEvent, TextEvent, WheelEvent, ResizeEvent, FocusEvent, QuitEvent>;

}  // namespace platform::input
