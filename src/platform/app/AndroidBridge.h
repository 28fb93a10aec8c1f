#pragma once
// The Android side of the application: static methods of Java classes found by their full
// path ("com.example.Bridge"), called with the current activity and strings, returning
// nothing. The desktop has no Android side (android/DesktopAndroidBridge finds no class);
// tests use android/RecordingAndroidBridge, which records every call.
#include <string>
#include <variant>
#include <vector>

namespace platform::app {

// The activity the player runs in, as the Java side knows it.
struct AndroidActivity {
  std::string name;
  bool operator==(const AndroidActivity&) const = default;
};

using AndroidArgument = std::variant<AndroidActivity, std::string>;

class AndroidClass {
 public:
  virtual ~AndroidClass() = default;
  // Calls a static method; does not wait for anything the Java side does with it.
  virtual void callStatic(const std::string& method, const std::vector<AndroidArgument>& arguments) = 0;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  // The class at `classPath`, or null when there is none.
  virtual AndroidClass* findClass(const std::string& classPath) = 0;
  // The current activity, read afresh each time.
  virtual AndroidActivity currentActivity() = 0;
};

}  // namespace platform::app
