/*
 * Keeps one recording object per known class path, and each appends its static calls to the one
 * list in the bridge, which is what preserves the order across classes. Describing the calls only
 * reads that list.
 */
#include "platform/app/android/RecordingAndroidBridge.h"

namespace platform::app {

class RecordingAndroidBridge::RecordingClass final : public AndroidClass {
 public:
  RecordingClass(RecordingAndroidBridge& bridge, std::string path) : bridge_(bridge), path_(std::move(path)) {}
  void callStatic(const std::string& method, const std::vector<AndroidArgument>& arguments) override {
    bridge_.calls_.push_back({path_, method, arguments});
  }

 private:
  // The bridge owns this object through classes_, so the reference outlasts its use.
  RecordingAndroidBridge& bridge_;
  std::string path_;
};

RecordingAndroidBridge::RecordingAndroidBridge(std::vector<std::string> classPaths, std::string activity)
    : activity_(std::move(activity)) {
  for (std::string& path : classPaths) {
    // Copies the path first, because the next line moves it into the map key.
    auto recording = std::make_unique<RecordingClass>(*this, path);
    classes_.emplace(std::move(path), std::move(recording));
  }
}

// Defined here because destroying classes_ needs the complete RecordingClass, which the header
// only declares.
RecordingAndroidBridge::~RecordingAndroidBridge() = default;

AndroidClass* RecordingAndroidBridge::findClass(const std::string& classPath) {
  auto it = classes_.find(classPath);
  return it == classes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> RecordingAndroidBridge::described() const {
  std::vector<std::string> out;
  for (const Call& call : calls_) {
    std::string line = call.method + "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
      if (i) line += ", ";
      if (const auto* a = std::get_if<AndroidActivity>(&call.arguments[i]))
        line += "activity:" + a->name;
      else
        line += "\"" + std::get<std::string>(call.arguments[i]) + "\"";
    }
    out.push_back(line + ")");
  }
  return out;
}

}  // namespace platform::app
