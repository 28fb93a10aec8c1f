/*
 * Folds a stream of input events into three bit sets: keys held now, and keys pressed or released
 * since the last beginFrame. Events go through apply, which sends real changes to press and
 * release; those ignore anything that would not alter the held set.
 */
#include "platform/input/KeyState.h"

namespace platform::input {
namespace {

// None becomes Unknown, which press and release ignore.
Key mouseKey(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return Key::MouseLeft;
    case MouseButton::Right: return Key::MouseRight;
    case MouseButton::Middle: return Key::MouseMiddle;
    case MouseButton::Back: return Key::MouseBack;
    case MouseButton::Forward: return Key::MouseForward;
    case MouseButton::None: break;
  }
  return Key::Unknown;
}

}  // namespace

void KeyState::beginFrame() {
  pressed_.reset();
  released_.reset();
}

void KeyState::press(Key key) {
  if (key == Key::Unknown || held(key)) return;
  held_.set(index(key));
  pressed_.set(index(key));
}

void KeyState::release(Key key) {
  if (key == Key::Unknown || !held(key)) return;
  held_.reset(index(key));
  released_.set(index(key));
}

void KeyState::releaseAll() {
  // Must come before held_ is cleared; the OR keeps releases already noted this frame.
  released_ |= held_;
  held_.reset();
}

void KeyState::apply(const Event& event) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    if (key->down) {
      // A repeat alone never marks a key as held.
      if (!key->repeat) press(key->key);
    } else {
      release(key->key);
    }
  } else if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
    // Touches never act as mouse button keys.
    if (!pointer->isMouse() || pointer->phase == PointerPhase::Move) return;
    if (pointer->phase == PointerPhase::Down) press(mouseKey(pointer->button));
    if (pointer->phase == PointerPhase::Up) release(mouseKey(pointer->button));
  } else if (const auto* focus = std::get_if<FocusEvent>(&event); focus && !focus->focused) {
    releaseAll();
  }
}

void KeyState::apply(const std::vector<Event>& events) {
  for (const Event& event : events) apply(event);
}

}  // namespace platform::input
