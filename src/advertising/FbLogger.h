#pragma once
// Analytics and sharing: starts the social network's SDK (an app activation per start),
// logs named app events for the rest of the game, and offers the link operations of the
// menu's buttons. One logger lives for the whole run.
#include <string>

#include "platform/engine/Engine.h"

class FbLogger : public platform::Component {
 public:
  static inline FbLogger* local = nullptr;

  // The logger, made (and kept across scene loads) on first use.
  static FbLogger& Instance(platform::Engine& engine);
  void ini();
  void logEvent(const std::string& _event);
  void MoreApps();
  void RateUS();
  void PrivacyPolicy();
  void ShareAapp();
  // "Check out <product>? ", a line break and the game's store address.
  static std::string shareText(const std::string& productName, const std::string& storeAddress);

  void onDestroy() override {
    if (local == this) local = nullptr;
  }
  static void describe(platform::TypeBuilder<FbLogger>& t);

 private:
  std::string storePage();
};
