#pragma once
// The only way the game asks for adverts: every entry point sends a message by name to the
// scene object named "Main Camera", whose ad dispatcher answers. A scene without that object
// (or without a dispatcher on it) shows no adverts.
#include <string>

#include "platform/engine/Engine.h"

class Monotization : public platform::Component {
 public:
  static void LoadAds(platform::Engine& engine);
  static void ShowAds(platform::Engine& engine, bool lvlEnd);
  static void ShowAds_NONFACEBOOK(platform::Engine& engine, bool lvlEnd);
  static void LoadAds_Banner(platform::Engine& engine);
  static void ShowAds_Banner(platform::Engine& engine, bool lvlEnd);
  static void Hide_Banner(platform::Engine& engine, bool lvlEnd);
  static void LoadAds_BigBanner(platform::Engine& engine);
  static void ShowAds_BigBanner(platform::Engine& engine, bool lvlEnd);
  static void Hide_BigBanner(platform::Engine& engine, bool lvlEnd);

  // For controls in scenes.
  void _LoadAds() { LoadAds(engine()); }
  void _ShowAds();
  void LoadAdButtons(std::string any);
  void ShowAdButton(std::string any);

  static void describe(platform::TypeBuilder<Monotization>& t);
};
