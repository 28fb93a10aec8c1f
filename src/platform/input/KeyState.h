#pragma once
#include "platform/input/Event.h"
#include "platform/input/Key.h"

#include <bitset>
#include <vector>

namespace platform::input {

// Which keys (and mouse buttons) are held, and which went down or up this frame. A tap
// that starts and ends within one frame still reads as pressed and released. Keyboard
// repeats do not count as presses. Losing focus releases everything, so no key stays stuck.
class KeyState {
 public:
  // Forgets this frame's presses and releases; call once a frame before applying events.
  void beginFrame();
  void apply(const Event& event);
  void apply(const std::vector<Event>& events);
  void releaseAll();

  bool held(Key key) const { return held_[index(key)]; }
  bool pressed(Key key) const { return pressed_[index(key)]; }
  bool released(Key key) const { return released_[index(key)]; }
  bool anyHeld() const { return held_.any(); }

 private:
  static std::size_t index(Key key) {
    return static_cast<std::size_t>(key) < keyCount ? static_cast<std::size_t>(key) : 0;
  }
  void press(Key key);
  void release(Key key);

  std::bitset<keyCount> held_, pressed_, released_;
};

}  // namespace platform::input
