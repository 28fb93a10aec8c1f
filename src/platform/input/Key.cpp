/*
 * Translates between Key values and their text names. Going from key to text is a plain lookup in
 * a table indexed by the enum's value; going back tries that same table, then a list of other
 * spellings, then single digits. The tables are constant and nothing else is kept, so calls can
 * come in any order.
 */
#include "platform/input/Key.h"

#include <array>
#include <utility>

namespace platform::input {
namespace {

// Indexed by Key; the static_assert keeps it in step with the enum.
// clang-format off
constexpr std::array<std::string_view, keyCount> names = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Enter", "Tab", "Space", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "Left", "Right", "Up", "Down",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe", "Grave", "Comma",
    "Period", "Slash",
    "CapsLock", "PrintScreen", "Pause",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
    "MouseLeft", "MouseRight", "MouseMiddle", "MouseBack", "MouseForward",
};
// clang-format on
static_assert(names.back() == "MouseForward", "key names out of step with the Key enum");

// Accepted on input only: keyName returns the table's spelling, so "Ctrl" reads as LeftControl and
// is written back as "LeftControl".
constexpr std::pair<std::string_view, Key> aliases[] = {
    {"Esc", Key::Escape},          {"Return", Key::Enter},      {"Ctrl", Key::LeftControl},
    {"Control", Key::LeftControl}, {"Shift", Key::LeftShift},   {"Alt", Key::LeftAlt},
    {"Mouse0", Key::MouseLeft},    {"Mouse1", Key::MouseRight}, {"Mouse2", Key::MouseMiddle},
    {"Spacebar", Key::Space},      {"LeftArrow", Key::Left},    {"RightArrow", Key::Right},
    {"UpArrow", Key::Up},          {"DownArrow", Key::Down},
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// A value outside the table, Key::Count included, gives "Unknown". The views point at string
// literals, so they stay valid.
std::string_view keyName(Key key) {
  const auto index = static_cast<std::size_t>(key);
  return index < names.size() ? names[index] : names[0];
}

std::optional<Key> keyFromName(std::string_view name) {
  // Starts at 1 so that the text "Unknown" gives nothing rather than Key::Unknown.
  for (std::size_t i = 1; i < names.size(); ++i)
    if (equalIgnoringCase(name, names[i])) return static_cast<Key>(i);
  for (const auto& [alias, key] : aliases)
    if (equalIgnoringCase(name, alias)) return key;
  // Relies on Digit0 to Digit9 being consecutive in the enum: "7" gives Digit0 + 7, which is
  // Digit7.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
  return std::nullopt;
}

}  // namespace platform::input
