#pragma once
// An engine with what the cross-promotion panels reach for: the web layer on libcurl, the
// device's services (headless, so opened addresses are only events), the settings, and an
// Android side that records its calls. Panels are built in code as a scene would hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/CrosspromoTypes.h"
#include "crosspromo/crosspromoHelper.h"
#include "platform/app/AppServices.h"
#include "platform/app/Settings.h"
#include "platform/app/android/RecordingAndroidBridge.h"
#include "platform/ui/Ui.h"
#include "support/WebFixture.h"

namespace testing_support {

inline constexpr const char* bridgeClass = "com.vennik.customads.AndrodiUnityBrigde";

struct PromoFixture : WebFixture {
  platform::app::Settings settings{platform::json{{"rateUsUrlPrefix", "https://play.google.com/store/apps/details?id="},
                                                  {"customAdsBridgeClass", bridgeClass}}};
  platform::app::AppServices app{engine, "com.vennik.commando", false};
  platform::app::RecordingAndroidBridge bridge{{bridgeClass}};
  std::vector<std::string> opened;

  PromoFixture() {
    platform::ui::registerUiTypes(engine.types());
    registerCrosspromoTypes(engine.types());
    engine.provide<platform::app::Settings>(&settings);
    engine.provide<platform::app::AppServices>(&app);
    engine.provide<platform::app::AndroidBridge>(&bridge);
    engine.events().addSink([this](const platform::json& e) {
      if (e["type"] == "open_url") opened.push_back(e["url"].get<std::string>());
    });
  }
  ~PromoFixture() { crosspromoHelper::Api.clear(); }

  // A panel root holding the panel, its picture button (showing the scene's sprite), a
  // close button, and a child that was switched off in the scene with a grandchild of its
  // own that was switched off too.
  template <class Panel>
  Panel* panel(const std::string& name = "Promo") {
    platform::GameObject* root = engine.createObject(name);
    platform::GameObject* picture = engine.createObject("Picture", root);
    picture->addComponent<platform::ui::Image>()->setSprite("scene_picture");
    auto* button = picture->addComponent<platform::ui::Button>();
    engine.createObject("Close", root)->addComponent<platform::ui::Button>();
    platform::GameObject* caption = engine.createObject("Caption", root);
    caption->setActive(false);
    engine.createObject("Shine", caption)->setActive(false);
    auto* p = root->addComponent<Panel>();
    if constexpr (requires { p->button; }) p->button = button;
    return p;
  }
  // The direct children's active flags, in order.
  static std::vector<bool> kids(const platform::Component& panel) {
    std::vector<bool> out;
    platform::Transform& t = panel.transform();
    for (int i = 0; i < t.childCount(); ++i) out.push_back(t.child(i)->gameObject().activeSelf());
    return out;
  }
  static platform::ui::Image* pictureOf(const platform::Component& panel) {
    return panel.transform().child(0)->gameObject().getComponent<platform::ui::Image>();
  }
  // Frames until the panel's fetches are over (or the bound runs out).
  bool fetched(const platform::Component& panel, int maxFrames = 4000) {
    engine.frame();  // the panel starts its fetch before its first frame
    return runUntil([&] { return !engine.scheduler().isRunning(panel, "LoadPost") &&
                                 !engine.scheduler().isRunning(panel, "showbuttonimage"); },
                    maxFrames);
  }
};

}  // namespace testing_support
