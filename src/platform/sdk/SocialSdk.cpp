/*
 * Sends app events to the engine's event stream and, through send, to the analytics file as well;
 * the start-up event goes to the stream alone. Events are accepted whether or not init has
 * completed.
 */
#include "platform/sdk/SocialSdk.h"

#include "platform/sdk/AdSandbox.h"

namespace platform::sdk {

void SocialSdk::init(std::function<void()> onInitComplete) {
  // A repeated call is ignored together with its handler.
  if (initialised_ || initialising_) return;
  initialising_ = true;
  sandbox_.later(0, [this, done = std::move(onInitComplete)] {
    // Set before done runs, so the handler sees isInitialized() as true.
    initialised_ = true;
    initialising_ = false;
    sandbox_.engine().events().emit("analytics", {{"call", "init"}, {"result", "initialised"}});
    if (done) done();
  });
}

void SocialSdk::activateApp() { send({{"call", "activateApp"}}); }

void SocialSdk::logAppEvent(const std::string& name, const nlohmann::json& parameters) {
  nlohmann::json e = {{"call", "logAppEvent"}, {"name", name}};
  if (!parameters.empty()) e["parameters"] = parameters;
  send(std::move(e));
}

void SocialSdk::send(nlohmann::json event) {
  sandbox_.engine().events().emit("analytics", event);
  sandbox_.appendAnalytics(event);
}

}  // namespace platform::sdk
