#pragma once
#include <string_view>

namespace platform::ui {

class UiSystem;

// A component that listens to keys through the UI (key shortcuts, the joystick's keys).
// Key names compare ignoring case; a held key is not delivered again until it is released.
class KeyReceiver {
 public:
  virtual ~KeyReceiver() = default;
  virtual void onKey(UiSystem& ui, std::string_view key, bool down) = 0;
};

// Key names as the key map writes them ("Space", "W", "Escape"), compared ignoring case.
bool sameKey(std::string_view a, std::string_view b);

}  // namespace platform::ui
