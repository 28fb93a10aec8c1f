#pragma once
// The two loading screens: a progress bar filled on a timer while the ad networks load,
// then an interstitial and the next scene loaded in the background. `loding` leads to the
// menu, `loding1` to the gameplay scene; they differ in the order of their ad calls.
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LoadingScreen : public platform::Component {
 public:
  platform::Ref<platform::ui::Image> slider;
  platform::Ref<platform::ui::Text> progressText;

  void start() override;
  void LoadLevel(int sceneIndex);
  platform::Routine Delay();
  platform::Routine LoadAsynchronouly(int SceneIndex);

 protected:
  // What tells the two screens apart.
  virtual bool leadsToMenu() const = 0;
  template <class T>
  static void describeScreen(platform::TypeBuilder<T>& t) {
    t.field("slider", &LoadingScreen::slider).field("progressText", &LoadingScreen::progressText);
    t.op("LoadLevel", &LoadingScreen::LoadLevel).routine("Delay", &LoadingScreen::Delay);
    t.routine("LoadAsynchronouly", &LoadingScreen::LoadAsynchronouly);
  }

 private:
  void show(float fill);
};

// Leads to the menu scene (build index 1).
class loding : public LoadingScreen {
 public:
  static void describe(platform::TypeBuilder<loding>& t) { describeScreen(t); }

 protected:
  bool leadsToMenu() const override { return true; }
};

// Leads to the gameplay scene (build index 3).
class loding1 : public LoadingScreen {
 public:
  static void describe(platform::TypeBuilder<loding1>& t) { describeScreen(t); }

 protected:
  bool leadsToMenu() const override { return false; }
};
