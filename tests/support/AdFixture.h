#pragma once
// An engine with the sandbox ad networks, in-memory stored settings, the UI (so covers can
// be tapped) and a "Main Camera" carrying the dispatcher and its log widget. Each test sets
// the networks it wants before start(), and starts from a fresh process's statics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTypes.h"
#include "advertising/AdsConfig.h"
#include "advertising/AdvertisingTypes.h"
#include "advertising/LoadsAds.h"
#include "platform/app/AppServices.h"
#include "platform/app/android/RecordingAndroidBridge.h"
#include "platform/app/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/sdk/AdSandbox.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

namespace testing_support {

struct AdFixture : ::testing::Test {
  platform::prefs::MemoryPrefs prefs;
  platform::Engine engine;
  platform::app::AppServices app{engine, "com.vennik.commando", false};
  // The Android side, recording every call into the custom-ads bridge.
  platform::app::RecordingAndroidBridge bridge{{"com.vennik.customads.AndrodiUnityBrigde"}};
  platform::ui::UiSystem ui{engine};
  TempDir data;
  // Every network absent unless a test says otherwise.
  nlohmann::json sandboxSettings = {{"interstitialSeconds", 2}, {"rewardedSeconds", 5}, {"networks", nlohmann::json::object()}};
  platform::app::Settings settings;
  std::unique_ptr<platform::sdk::AdSandbox> sandbox;
  platform::GameObject* camera = nullptr;
  LoadsAds* dispatcher = nullptr;
  platform::ui::Text* log = nullptr;
  int audioPauses = 0;
  bool audioPaused = false;

  AdFixture() {
    resetAdvertisingStatics();
    engine.provide<platform::prefs::Prefs>(&prefs);
    engine.provide<platform::app::AppServices>(&app);
    engine.provide<platform::app::AndroidBridge>(&bridge);
    registerGameTypes(engine.types());
    engine.events().record(true);
  }
  ~AdFixture() override {
    engine.world().destroyAll();
    sandbox.reset();
    resetAdvertisingStatics();
  }

  // A network that is there, fills as asked and answers after `latency` seconds.
  void network(const std::string& name, double fill = 1, double latency = 1, const std::string& failure = "") {
    nlohmann::json n = {{"present", true}, {"fill", fill}, {"latency", latency}};
    if (!failure.empty()) n["failure"] = failure;
    sandboxSettings["networks"][name] = n;
  }
  void everyNetwork(double fill, double latency = 1) {
    for (const char* n : {"AudienceNetwork", "UnityAds", "IronSource", "AppLovin"}) network(n, fill, latency);
    network("Chartboost", fill, latency, "NoAdFound");
  }

  // The sandbox and the settings as the game reads them, then a dispatcher with a log.
  void start(bool withDispatcher = true) {
    settings = platform::app::Settings(nlohmann::json{
        {"productName", "Commando"},
        {"rateUsUrlPrefix", "https://play.google.com/store/apps/details?id="},
        {"customAdsBridgeClass", "com.vennik.customads.AndrodiUnityBrigde"},
        {"AdsConfig",
         {{"FacebookAdID_Banner", "111111111111111_222222222222221"},
          {"FacebookAdID_Banner_medium", "111111111111111_222222222222222"},
          {"FacebookAdID", "111111111111111_222222222222223"},
          {"IronSource", "0a1b2c3d"},
          {"privacyLink", "https://example.com/privacy"}}},
        {"adSandbox", sandboxSettings}});
    engine.provide<platform::app::Settings>(&settings);
    AdsConfig::configure(settings, engine.log());
    platform::sdk::SandboxOptions o;
    o.settings = settings.find("adSandbox");
    o.analyticsFile = (data.path() / "analytics.jsonl").string();
    o.pauseAudio = [this](bool paused) {
      if (paused && !audioPaused) ++audioPauses;
      audioPaused = paused;
    };
    sandbox = std::make_unique<platform::sdk::AdSandbox>(engine, o);
    if (withDispatcher) addDispatcher();
  }

  LoadsAds& addDispatcher() {
    platform::GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<platform::ui::Canvas>();
    log = engine.createObject("AdLog", canvas)->addComponent<platform::ui::Text>();
    camera = engine.createObject("Main Camera");
    dispatcher = camera->addComponent<LoadsAds>();
    dispatcher->text = log;
    engine.frame();  // start
    return *dispatcher;
  }

  void send(const std::string& message, const nlohmann::json& arg = nullptr) {
    engine.sendMessage(*engine.world().find("Main Camera"), message, arg);
  }
  void wait(double seconds) { engine.runSeconds(seconds); }

  std::vector<nlohmann::json> adEvents(const std::string& call) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine.events().ofType("ad"))
      if (e["call"] == call) out.push_back(e);
    return out;
  }
  std::vector<std::string> analyticsNames() {
    std::vector<std::string> out;
    for (const auto& e : engine.events().ofType("analytics"))
      if (e.contains("name")) out.push_back(e["name"]);
    return out;
  }
  // The log widget's "simple..." entries: which networks the dispatcher showed.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    const std::string rule = "\n##################";
    const std::string& text = log->text();
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find(rule, at);
      if (end == std::string::npos) end = text.size();
      const std::string entry = text.substr(at + 1, end - at - 1);  // past the line break
      if (entry.rfind("simple", 0) == 0) out.push_back(entry);
      at = end + rule.size();
    }
    return out;
  }
  // The title of the advert covering the game, or "" when none does.
  std::string coverTitle() {
    platform::GameObject* cover = engine.world().find("AdSandbox/Cover");
    if (!cover) return "";
    return cover->transform().find("Network")->gameObject().getComponent<platform::ui::Text>()->text();
  }
};

}  // namespace testing_support
