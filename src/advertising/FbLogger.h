#pragma once
// Analytics: named app events go to the social network's SDK. On the desktop the SDK is a
// sandbox that records each event in the event stream.
#include <string>

#include "platform/engine/Engine.h"

class FbLogger {
 public:
  static void LogEvent(platform::Engine& engine, const std::string& name) {
    engine.events().emit("analytics", {{"name", name}});
  }
};
