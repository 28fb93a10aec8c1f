#pragma once
// Analytics: named app events go to the social network's SDK. On the desktop the SDK is a
// sandbox that records each event in the event stream. One logger lives for the whole run.
#include <string>

#include "platform/engine/Engine.h"

class FbLogger : public platform::Component {
 public:
  static inline FbLogger* local = nullptr;

  // The logger, made (and kept across scene loads) on first use.
  static FbLogger& Instance(platform::Engine& engine) {
    if (!local) {
      platform::GameObject* o = engine.createObject("FbLogger");
      engine.world().dontDestroyOnLoad(*o);
      local = o->addComponent<FbLogger>();
    }
    return *local;
  }
  void logEvent(const std::string& _event) { engine().events().emit("analytics", {{"name", _event}}); }
  void onDestroy() override {
    if (local == this) local = nullptr;
  }

  static void describe(platform::TypeBuilder<FbLogger>& t) { t.op("logEvent", &FbLogger::logEvent); }
};
