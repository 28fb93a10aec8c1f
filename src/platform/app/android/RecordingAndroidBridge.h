#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AndroidBridge.h"

namespace platform::app {

// A stand-in Android side for tests: the classes it is given exist and record each static
// call, in order, across all of them; any other path is missing.
class RecordingAndroidBridge final : public AndroidBridge {
 public:
  struct Call {
    std::string classPath;
    std::string method;
    std::vector<AndroidArgument> arguments;
  };

  explicit RecordingAndroidBridge(std::vector<std::string> classPaths, std::string activity = "MainActivity");
  ~RecordingAndroidBridge() override;
  AndroidClass* findClass(const std::string& classPath) override;
  AndroidActivity currentActivity() override { return {activity_}; }

  const std::vector<Call>& calls() const { return calls_; }
  // Each call as "Method(activity:MainActivity, \"text\")", for compact assertions.
  std::vector<std::string> described() const;
  void clear() { calls_.clear(); }

 private:
  class RecordingClass;
  std::map<std::string, std::unique_ptr<RecordingClass>> classes_;
  std::vector<Call> calls_;
  std::string activity_;
};

}  // namespace platform::app
