#pragma once
// Sandbox ad and social SDKs: stand-ins for Audience Network, Unity Ads, IronSource,
// AppLovin, Chartboost and the social network's app-events SDK, offering the calls and
// callbacks a game makes of them with the same synchronous or asynchronous shape, so the
// game's ad code runs unchanged on a desktop. The phone build swaps this module for the
// real SDKs.
//
// What it does: each network's behaviour (present, fill, load latency, failure reason) comes
// from the settings file ("adSandbox") and can be changed while running (the automation
// driver's `ads` command). Loads answer after their latency, on the main thread at a frame
// boundary, never inside the caller's call. A shown interstitial or video covers the screen
// with a placeholder naming its network and pauses the game behind it (SandboxScreen);
// banners draw as labelled rectangles. Every call and callback is an "ad" event on the
// engine's event stream; app events are "analytics" events and lines in a local file.
//
// What it needs: the engine and its UI components. Audio pausing comes in as a callback.
//
// Limits: one advert on screen at a time; headless, a cover closes itself after
// `interstitialSeconds` (2 s unless set) or when its close control is tapped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sdk/NetworkBehaviour.h"
#include "platform/sdk/SandboxScreen.h"

namespace platform::sdk {

class AudienceNetwork;
class UnityAds;
class IronSource;
class AppLovin;
class Chartboost;
class SocialSdk;

struct SandboxOptions {
  const nlohmann::json* settings = nullptr;  // the "adSandbox" section, or null
  std::string analyticsFile;                  // app events are appended here (newest 1 MiB); "" keeps none
  bool headless = true;                       // covers close by themselves
  uint32_t seed = 1;
  std::function<void(bool paused)> pauseAudio;
};

class AdSandbox final : public Subsystem {
 public:
  // Installs itself as the engine's AdSandbox service and joins the frame; reports each
  // network that is missing or badly set once, through the engine's warnings.
  AdSandbox(Engine& engine, SandboxOptions options);
  ~AdSandbox() override;
  AdSandbox(const AdSandbox&) = delete;
  AdSandbox& operator=(const AdSandbox&) = delete;

  // The engine's sandbox, or null when the game runs without one (no network answers).
  static AdSandbox* of(const Engine& engine);

  Engine& engine() { return engine_; }
  NetworkBehaviour& behaviour(Network network) { return behaviours_.at(network); }
  // The driver's override: NETWORK KEY VALUE, the value read as JSON when it is JSON.
  std::string override(const std::string& network, const std::string& key, const std::string& value);
  double interstitialSeconds() const { return interstitialSeconds_; }
  double rewardedSeconds() const { return rewardedSeconds_; }
  bool headless() const { return options_.headless; }

  AudienceNetwork& audienceNetwork() { return *audienceNetwork_; }
  UnityAds& unityAds() { return *unityAds_; }
  IronSource& ironSource() { return *ironSource_; }
  AppLovin& appLovin() { return *appLovin_; }
  Chartboost& chartboost() { return *chartboost_; }
  SocialSdk& social() { return *social_; }
  SandboxScreen& screen() { return screen_; }

  // For the network stand-ins.
  // One "ad" event: network, call, placement (when not empty) and result.
  void record(Network network, const std::string& call, const std::string& placement, const std::string& result);
  // Runs `callback` at the first frame boundary at least `seconds` of real time from now.
  void later(double seconds, std::function<void()> callback);
  // Whether a load of this network fills now (absent networks never do).
  bool fills(Network network);
  // Puts a full-screen interstitial of `network` up at the next frame boundary.
  void coverWithInterstitial(Network network, const std::string& placement, std::function<void()> closed = {});
  void appendAnalytics(const nlohmann::json& line);

  void beginFrame(Engine&) override;
  void sceneUnloaded(Engine&) override {}

 private:
  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> callback;
  };

  Engine& engine_;
  SandboxOptions options_;
  std::map<Network, NetworkBehaviour> behaviours_;
  double interstitialSeconds_ = 2;
  double rewardedSeconds_ = 5;
  std::mt19937 random_;
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  // The analytics file as it will be written next: what it held when first needed, then
  // every line since. Written whole, beside the file and renamed over it.
  std::string analyticsLog_;
  bool analyticsRead_ = false;
  SandboxScreen screen_;
  std::unique_ptr<AudienceNetwork> audienceNetwork_;
  std::unique_ptr<UnityAds> unityAds_;
  std::unique_ptr<IronSource> ironSource_;
  std::unique_ptr<AppLovin> appLovin_;
  std::unique_ptr<Chartboost> chartboost_;
  std::unique_ptr<SocialSdk> social_;
};

}  // namespace platform::sdk
