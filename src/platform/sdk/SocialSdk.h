#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::sdk {

class AdSandbox;

// The social network's SDK as far as app events go: start-up (completed a frame later),
// app activations and named app events. Each activation and event is an "analytics" event
// on the event stream and a line in the local analytics file.
class SocialSdk {
 public:
  explicit SocialSdk(AdSandbox& sandbox) : sandbox_(sandbox) {}
  bool isInitialized() const { return initialised_; }
  void init(std::function<void()> onInitComplete);
  void activateApp();
  void logAppEvent(const std::string& name, const nlohmann::json& parameters = nlohmann::json::object());

 private:
  void send(nlohmann::json event);
  AdSandbox& sandbox_;
  bool initialised_ = false;
  bool initialising_ = false;
};

}  // namespace platform::sdk
