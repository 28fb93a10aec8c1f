/*
 * Drives simulated advert networks through the game's own advert messages and checks what covers
 * the screen, what happens to time and sound, and which advert events are recorded. A test sets up
 * its networks before start(), then sends a load, waits past the latency and sends a show. Loads
 * finish and covers appear on later frames, so the waits and single frames between the calls are
 * part of what is tested. Changes to a running network go through override(), which answers with
 * an empty string when it accepts them.
 */
#include "advertising/Monotization.h"
#include "advertising/N_FacebookAds.h"
#include "platform/sdk/AppLovin.h"
#include "platform/sdk/AudienceNetwork.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/UnityAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/AdFixture.h"

using namespace platform;
using testing_support::AdFixture;

namespace {

struct Sandbox : AdFixture {
  // Loads every network and shows the first ready advert.
  void showOne() {
    // The 1.5 second wait outlasts the one second latency these tests set. No frame runs after the
    // show, so callers run one before they look for the cover.
    send("LoadAd");
    wait(1.5);
    send("ShowAd", true);
  }
};

TEST_F(Sandbox, AShownAdvertCoversTheGameAndPausesItUntilItClosesByItself) {
  everyNetwork(1, 1);
  start();
  showOne();
  EXPECT_EQ(coverTitle(), "") << "the advert goes up at the next frame boundary, not inside the call";
  engine.frame();
  EXPECT_EQ(coverTitle(), "Audience Network");
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_TRUE(audioPaused);
  const double gameTime = engine.time().time;
  // The clock must still stand at 1.9 seconds and the cover must be gone 0.2 later, which puts the
  // automatic close at about two seconds of real time, since the time scale is 0 meanwhile.
  wait(1.9);
  EXPECT_EQ(engine.time().time, gameTime) << "no game time passes behind the advert";
  wait(0.2);
  EXPECT_EQ(coverTitle(), "");
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_FALSE(audioPaused);
  // One more frame is run before the close callback is looked for.
  engine.frame();
  EXPECT_EQ(adEvents("InterstitialAd.InterstitialAdDidClose").size(), 1u);
}

TEST_F(Sandbox, TheGamesOwnPauseOutlivesTheAdvert) {
  everyNetwork(1, 1);
  start();
  send("LoadAd");
  wait(1.5);
  send("ShowAd", true);
  // The cover is not up yet at this point, so the scale to give back afterwards is this 0 and not
  // the 1 from before the show. The sound has no such pause of its own and must be running again
  // at the end.
  engine.time().timeScale = 0;  // the pause panel stops time in the same frame
  wait(3);
  EXPECT_EQ(coverTitle(), "");
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_FALSE(audioPaused);
}

TEST_F(Sandbox, ATimeScaleTheGameSetsWhileCoveredIsTheOneGivenBack) {
  everyNetwork(1, 1);
  start();
  showOne();
  engine.frame();
  // The sandbox has to notice a scale written under the cover, force it back to 0 on the next
  // frame and keep 0.35 for the close. Giving back the 1 from when the advert went up would lose
  // the game's change.
  engine.time().timeScale = 0.35f;  // a slow-motion window ending on real time, say
  engine.frame();
  EXPECT_EQ(engine.time().timeScale, 0);
  wait(2.5);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.35f);
}

TEST_F(Sandbox, TappingTheCloseControlClosesTheAdvert) {
  everyNetwork(1, 1);
  start();
  showOne();
  engine.frame();
  GameObject* close = engine.world().find("AdSandbox/Cover/Close");
  ASSERT_NE(close, nullptr);
  // An empty answer means that the tap landed. No frame runs before the checks, so the cover and
  // the pause must end within the tap itself.
  EXPECT_EQ(ui.tap(*close), "");
  EXPECT_EQ(coverTitle(), "");
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(Sandbox, TheCoverCatchesTouchesMeantForTheGame) {
  everyNetwork(1, 1);
  start();
  GameObject* canvas = engine.createObject("HUD");
  canvas->addComponent<ui::Canvas>();
  GameObject* button = engine.createObject("Pause", canvas);
  button->addComponent<ui::Image>();
  button->addComponent<ui::Button>();
  showOne();
  engine.frame();
  // A tap that cannot reach its target answers with a text naming what lies on top, so the test
  // looks for the cover's path in it.
  EXPECT_NE(ui.tap(*button).find("covered by AdSandbox/Cover"), std::string::npos);
}

TEST_F(Sandbox, AMissingOrBadlySetNetworkIsNeverReadyWithOneWarning) {
  network("AudienceNetwork");
  network("UnityAds");
  network("IronSource", 1, -3);  // a latency below zero
  network("AppLovin", 2);        // a fill above one
  // Chartboost is missing.
  start();
  const auto& warnings = engine.log().warnings();
  // Counts the warnings that contain the text, so a network warned about twice would give 2 and
  // fail the checks for exactly one.
  auto mentions = [&](const std::string& what) {
    return std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(what) != std::string::npos; });
  };
  EXPECT_EQ(mentions("IronSource"), 1);
  EXPECT_EQ(mentions("AppLovin"), 1);
  EXPECT_EQ(mentions("Chartboost is missing"), 1);
  // A network set up with no explicit fill or latency is valid and must not be warned about.
  EXPECT_EQ(mentions("AudienceNetwork"), 0);
  send("LoadAd");
  wait(5);
  EXPECT_FALSE(sandbox->ironSource().isInterstitialReady());
  EXPECT_FALSE(sandbox->appLovin().hasPreloadedInterstitial());
  EXPECT_FALSE(sandbox->chartboost().hasInterstitial(sdk::Chartboost::kDefaultLocation));
}

TEST_F(Sandbox, BadIdsInTheSettingsLeaveTheirNetworkUnableToFill) {
  everyNetwork(1, 1);
  start();
  settings = app::Settings(nlohmann::json{{"AdsConfig", {{"FacebookAdID", "12345"}, {"IronSource", "XYZ"}}}});
  // start() has already run with usable settings. Clearing the log leaves just the warnings of the
  // second configure() to be counted.
  engine.log().clear();
  AdsConfig::configure(settings, engine.log());
  EXPECT_GE(engine.log().warnings().size(), 2u);
  for (const auto& w : engine.log().warnings()) EXPECT_EQ(w.find("12345"), std::string::npos) << "ids stay out of the log";
  // The key changed after start(), so the network is initialised again by hand to meet the bad
  // one.
  sandbox->ironSource().init(AdsConfig::IronSource, {sdk::IronSource::kInterstitial});
  EXPECT_EQ(adEvents("init").back()["result"], "invalid application key");
  send("LoadAd");
  wait(1.5);
  EXPECT_FALSE(N_FacebookAds::Instance(*camera).hasAd);
  // Fill is 1 here, so the failed load comes from the bad placement id and not from chance.
  EXPECT_EQ(adEvents("InterstitialAd.InterstitialAdDidFailWithError").back()["result"], "Invalid placement id");
}

TEST_F(Sandbox, OverridesChangeFillLatencyFailureAndPresence) {
  everyNetwork(0);
  start();
  // Fill starts at 0 everywhere, so the advert found ready below can come only from these
  // overrides. The latency of 0.25 fits inside the 0.3 second wait.
  EXPECT_EQ(sandbox->override("Chartboost", "fill", "1"), "");
  EXPECT_EQ(sandbox->override("Chartboost", "latency", "0.25"), "");
  EXPECT_NE(sandbox->override("Chartboost", "failure", "Sandwich"), "") << "not a Chartboost impression error";
  EXPECT_NE(sandbox->override("Nowhere", "fill", "1"), "");
  EXPECT_NE(sandbox->override("AppLovin", "colour", "1"), "");
  send("LoadChartBoost");
  wait(0.3);
  EXPECT_TRUE(sandbox->chartboost().hasInterstitial(sdk::Chartboost::kDefaultLocation));
  EXPECT_EQ(sandbox->override("UnityAds", "present", "false"), "");
  EXPECT_FALSE(sandbox->unityAds().isReady());
}

TEST_F(Sandbox, UnityAdsFetchesAgainAfterANoFillSoFillIsTheShareOfLoadsThatSucceed) {
  everyNetwork(0);
  start();
  wait(1.5);
  ASSERT_EQ(adEvents("onUnityAdsError").size(), 3u) << "every placement's first load fails";
  EXPECT_FALSE(sandbox->unityAds().isReady(sdk::UnityAds::kRewardedPlacement));
  // Nothing else asks: the network tries again by itself, each placement once a retry.
  wait(sdk::UnityAds::kRetrySeconds + 1.5);
  // Three placements have now failed twice, 3 + 3 = 6. A retry that asked more than once for a
  // placement would exceed this.
  EXPECT_EQ(adEvents("onUnityAdsError").size(), 6u);
  EXPECT_EQ(sandbox->override("UnityAds", "fill", "0.5"), "");
  // Over seven minutes, with each success shown at once, about half of the loads fill.
  int shown = 0;
  for (int s = 0; s < 420; ++s) {
    wait(1);
    if (sandbox->unityAds().isReady(sdk::UnityAds::kRewardedPlacement)) {
      sandbox->unityAds().show(sdk::UnityAds::kRewardedPlacement, [](sdk::UnityAds::ShowResult) {});
      ++shown;
    }
  }
  EXPECT_GE(shown, 8) << "the rewarded video keeps coming back";
  size_t failed = 0;
  // The comparison adds 1 for a rewarded video event and 0 for the other placements, which fail
  // and fill on their own.
  for (const auto& e : adEvents("onUnityAdsError")) failed += e["placement"] == "rewardedVideo";
  size_t filled = 0;
  for (const auto& e : adEvents("onUnityAdsReady")) filled += e["placement"] == "rewardedVideo";
  // The rewarded placement failed once at the first load and once at the retry, both before fill
  // became 0.5. With 10 filled and 12 failed the share is 10 / (10 + 12 - 2) = 0.5; the check
  // accepts 0.3 to 0.7 because the fills are random.
  const double share = double(filled) / double(filled + failed - 2);  // less the two at fill 0
  EXPECT_NEAR(share, 0.5, 0.2) << filled << " filled, " << failed << " failed";
}

TEST_F(Sandbox, EveryCallAndCallbackIsAnAdEvent) {
  everyNetwork(1, 1);
  start();
  send("LoadAd");
  wait(1.5);
  // at(0) throws if no such event was recorded, so a missing event fails the test instead of being
  // read past the end.
  const auto load = adEvents("InterstitialAd.LoadAd").at(0);
  EXPECT_EQ(load["network"], "AudienceNetwork");
  EXPECT_EQ(load["placement"], "111111111111111_222222222222223");
  EXPECT_EQ(load["result"], "requested");
  EXPECT_EQ(adEvents("InterstitialAd.InterstitialAdDidLoad").at(0)["result"], "loaded");
  EXPECT_EQ(adEvents("loadInterstitial").at(0)["network"], "IronSource");
  EXPECT_EQ(adEvents("didCacheInterstitial").at(0)["placement"], "Default");
  EXPECT_EQ(adEvents("PreloadInterstitial").at(0)["network"], "AppLovin");
  EXPECT_EQ(adEvents("onUnityAdsReady").size(), 3u) << "the interstitial, rewarded and banner placements";
}

TEST_F(Sandbox, AnInterstitialReplacedBeforeItLoadedIsDisposedAndTheLastOneShows) {
  everyNetwork(0);
  // Just this network can fill, and its one second latency leaves the first advert still loading
  // when the second LoadAds() replaces it.
  network("AudienceNetwork", 1, 1);
  start();
  N_FacebookAds& fb = N_FacebookAds::Instance(*camera);
  fb.LoadAds();
  auto first = fb._facebookAd;
  fb.LoadAds();
  EXPECT_NE(fb._facebookAd, first);
  EXPECT_TRUE(first->isDisposed());
  wait(1.5);
  EXPECT_TRUE(fb.hasAd);
  EXPECT_EQ(adEvents("InterstitialAd.InterstitialAdDidLoad").size(), 1u) << "a disposed advert never calls back";
  fb.ShowAds();
  EXPECT_FALSE(fb.hasAd);
  EXPECT_EQ(adEvents("InterstitialAd.Show").at(0)["result"], "shown");
}

TEST_F(Sandbox, AnInterstitialWhoseHostWentNeverReportsItsLoad) {
  everyNetwork(0);
  network("AudienceNetwork", 1, 1);
  start();
  send("LoadAd");
  // The host goes while its load is still under way. The result is then asked for through a new
  // object, because the camera can no longer be used.
  engine.destroy(camera);
  wait(1.5);
  EXPECT_FALSE(N_FacebookAds::Instance(*engine.createObject("Later")).hasAd);
  EXPECT_EQ(adEvents("InterstitialAd.callback").at(0)["result"], "dropped: host destroyed");
}

TEST_F(Sandbox, TheMonetizationEntryPointsReachTheDispatcherOnlyWhenThereIsOne) {
  everyNetwork(1, 1);
  start(false);
  // This object has the name the messages are sent to but no dispatcher on it, so the calls must
  // pass without effect.
  GameObject* bare = engine.createObject("Main Camera");
  Monotization::ShowAds(engine, true);
  Monotization::LoadAds(engine);
  wait(2);
  EXPECT_TRUE(adEvents("InterstitialAd.LoadAd").empty());
  engine.destroy(bare);
  // The frame lets the bare camera go before the dispatcher's object is set up, so that two
  // objects do not share the name.
  engine.frame();
  addDispatcher();
  auto* buttons = camera->addComponent<Monotization>();
  buttons->_LoadAds();
  wait(1.5);
  buttons->_ShowAds();  // "ShowAd" without its flag still shows
  EXPECT_EQ(shown(), std::vector<std::string>{"simpleFacebook"});
  buttons->LoadAdButtons("LoadFb");
  buttons->LoadAdButtons("");
  buttons->ShowAdButton("showAir");
  auto messages = engine.events().ofType("message");
  EXPECT_EQ(messages.back()["operation"], "showAirpush");
  // The message is sent although nothing handles it, and the event records that as unanswered.
  // "loadStart" below does find a handler.
  EXPECT_EQ(messages.back()["answered"], false);
  buttons->LoadAdButtons("loadStart");
  EXPECT_EQ(engine.events().ofType("message").back()["answered"], true);
}

}  // namespace
