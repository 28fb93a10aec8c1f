#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::input {

// Our own key codes, named after the key's place on a US keyboard (W is where W is on
// QWERTY whatever the layout says), so WASD stays under the left hand everywhere. Mouse
// buttons are keys too, so one key map can bind either.
// clang-format off
enum class Key : std::uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Tab, Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period, Slash,
  CapsLock, PrintScreen, Pause,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  MouseLeft, MouseRight, MouseMiddle, MouseBack, MouseForward,
  Count
};
// clang-format on

inline constexpr std::size_t keyCount = static_cast<std::size_t>(Key::Count);

// The name used in the key map of the settings file: "W", "Space", "Escape", "MouseLeft", ...
std::string_view keyName(Key key);
// Names are matched ignoring case; a few common spellings are accepted too ("Esc",
// "Return", "Ctrl", "Shift", "Alt", "Mouse0".."Mouse2", and a lone digit). Nothing for an
// unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace platform::input
