#pragma once
// What a script can do that goes beyond the engine itself: touching widgets, moving the
// joystick, turning the view, reading and writing stored settings, taking screenshots.
// The game wires each hook to the module that does the job; an unset hook makes the
// command a script error that says so.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class GameObject;
}

namespace platform::driver {

struct DriverHooks {
  // Each returns an empty string on success, else what went wrong.
  std::function<std::string(GameObject&)> tap, press, release;
  std::function<std::string(float x, float y)> joystick;
  std::function<std::string(float yaw, float pitch)> look;
  std::function<std::string(GameObject&)> aim;
  std::function<std::string(const std::string& file)> screenshot;
  // Where a widget is on screen, [x, y, width, height] in screen pixels, or null when it is
  // laid out nowhere; and the screen the UI lays out for, [width, height].
  std::function<nlohmann::json(GameObject&)> rect;
  std::function<nlohmann::json()> screen;
  // What the middle of the view looks at: the path of the first object a shot of the gun
  // in hand would meet there, or null for nothing within reach.
  std::function<nlohmann::json()> sight;

  std::function<void()> prefsClear;
  // type is "int", "float" or "string"; returns an error text or "".
  std::function<std::string(const std::string& key, const std::string& type, const std::string& value)> prefsSet;
  // The stored value typed as stored, or null when absent.
  std::function<nlohmann::json(const std::string& key)> prefsGet;
  // One ad network's sandbox behaviour: NETWORK KEY VALUE; returns an error text or "".
  std::function<std::string(const std::string& network, const std::string& key, const std::string& value)> ads;
};

}  // namespace platform::driver
