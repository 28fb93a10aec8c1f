/*
 * Sends the advert dispatcher the messages the game uses and checks which network answers. A test
 * scripts the simulated networks first, then calls start(), sends a load message, waits past the
 * answer delay and sends a show message. The results are read from four places: the dispatcher's
 * own entries, the cover's title, the analytics names and the recorded ad events. The network
 * order lives in the static LoadsAds::_NetWorks, so it outlasts a single dispatcher, and some
 * readiness flags outlast the scene as well.
 */
#include <algorithm>

#include "advertising/N_ChartBoost.h"
#include "advertising/N_CustomAds.h"
#include "advertising/N_FacebookAds.h"
#include "advertising/N_UnityAds.h"
#include "platform/sdk/UnityAds.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/AppLovin.h"
#include "support/AdFixture.h"

using namespace platform;
using testing_support::AdFixture;

namespace {

// Closes an entry in the dispatcher's log; exact comparisons of the log text have to append it
// after each entry.
constexpr const char* kRule = "\n##################";

struct Dispatcher : AdFixture {};

// One network under its three spellings, which must not be swapped: "UnityAds" in the sandbox
// settings is "UnityAd" in the dispatcher's log and "Unity Ads" on the cover.
struct OnlyOneReady {
  const char* network;  // the sandbox network that fills
  const char* logged;   // the dispatcher's log entry
  const char* shown;    // the cover's title
};

class FallbackOrder : public AdFixture, public ::testing::WithParamInterface<OnlyOneReady> {};

TEST_P(FallbackOrder, TheFirstReadyNetworkInTheOrderShowsAndNoOtherIsAsked) {
  everyNetwork(0);
  // The numbers are fill and latency: this network alone fills, one second after being asked, so
  // the wait of 1.5 seconds below outlasts its answer.
  network(GetParam().network, 1, 1);
  start();
  send("LoadAd");
  wait(1.5);
  send("ShowAd", true);
  // The cover goes up at a frame boundary, so without this frame the title would still be empty.
  engine.frame();
  // Comparing the whole list, not searching it for one entry, also proves that no second network
  // showed.
  EXPECT_EQ(shown(), std::vector<std::string>{std::string("simple") + GetParam().logged});
  EXPECT_EQ(coverTitle(), GetParam().shown);
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"loadAd", "displayad"}));
}

// Cases are named after the sandbox spelling because GoogleTest accepts no spaces in a parameter
// name, which rules out a title such as "Audience Network".
INSTANTIATE_TEST_SUITE_P(EachNetworkAlone, FallbackOrder,
                         ::testing::Values(OnlyOneReady{"AudienceNetwork", "Facebook", "Audience Network"},
                                           OnlyOneReady{"UnityAds", "UnityAd", "Unity Ads"},
                                           OnlyOneReady{"IronSource", "Ironsorce", "IronSource"},
                                           OnlyOneReady{"AppLovin", "AppLovin", "AppLovin"},
                                           OnlyOneReady{"Chartboost", "ChartBoost", "Chartboost"}),
                         [](const auto& info) { return std::string(info.param.network); });

TEST_F(Dispatcher, EarlierNetworksWinAndLaterOnesAreNotAsked) {
  everyNetwork(1, 1);
  start();
  send("LoadAd");
  wait(1.5);
  // Drops what loading recorded, so a readiness query found below can have come from the show
  // alone.
  engine.events().clearRecorded();
  send("ShowAd", true);
  EXPECT_EQ(shown(), std::vector<std::string>{"simpleFacebook"});
  EXPECT_TRUE(adEvents("isReady").empty()) << "Unity Ads, second in the order, is not asked";
  EXPECT_TRUE(adEvents("isInterstitialReady").empty());
}

TEST_F(Dispatcher, WithNothingReadyAShowLogsTheEventAndShowsNothing) {
  everyNetwork(0);
  start();
  send("LoadAd");
  wait(3);
  send("ShowAd", true);
  wait(0.5);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(coverTitle(), "");
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"loadAd", "displayad"}));
  // A cover would have set the time scale to 0; 1 shows that the game was never paused.
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(Dispatcher, ShowingWithoutTheAudienceNetworkSkipsItAndLeavesItsAdvertReady) {
  everyNetwork(0);
  network("AudienceNetwork");
  network("UnityAds");
  start();
  send("LoadAd");
  wait(1.5);
  send("ShowAd_NONFACEBOOK", true);
  EXPECT_EQ(shown(), std::vector<std::string>{"simpleUnityAd"});
  // The flag survives being passed over, which is why the later ShowAd finds Facebook, first in
  // the order, without another load.
  EXPECT_TRUE(N_FacebookAds::Instance(*camera).hasAd);
  wait(2.5);  // the Unity advert closes by itself
  send("ShowAd", true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"simpleUnityAd", "simpleFacebook"}));
  EXPECT_FALSE(N_FacebookAds::Instance(*camera).hasAd);
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"loadAd", "displayad", "displayad"}));
}

TEST_F(Dispatcher, TheCustomSourceIsReadyOnlyThroughLoadStartAppAndShowsNothing) {
  everyNetwork(0);
  start();
  send("LoadAd");
  wait(1.5);
  EXPECT_FALSE(N_CustomAds::Instance(engine).hasAd) << "loading every network leaves the custom source out";
  send("LoadStartApp");
  // The custom source stands last in the order, so this show reaches it because all the other
  // networks were given a fill of 0.
  send("ShowAd", true);
  engine.frame();
  EXPECT_EQ(shown(), std::vector<std::string>{"simpleCustomeAds"});
  EXPECT_FALSE(N_CustomAds::Instance(engine).hasAd);
  EXPECT_EQ(coverTitle(), "");
  send("LoadStartApp");
  // Showing the source directly uses up its readiness just as a show through the order does.
  send("ShowStartApp");
  EXPECT_FALSE(N_CustomAds::Instance(engine).hasAd);
}

TEST_F(Dispatcher, ALaterDispatcherKeepsTheOrderAndStartsIronSourceAndAppLovinAgain) {
  everyNetwork(0);
  start();
  // The order is the first dispatcher's; reorder it to see that a later one does not rebuild it.
  std::rotate(LoadsAds::_NetWorks->begin(), LoadsAds::_NetWorks->begin() + 2, LoadsAds::_NetWorks->end());
  // A copy of the rotated order: with the first two entries moved to the back it starts at
  // Ironsorce, whereas a rebuilt list would start at Facebook again.
  const auto before = *LoadsAds::_NetWorks;
  EXPECT_EQ(adEvents("init").size(), 2u) << "created and started, then started again";
  EXPECT_EQ(adEvents("InitializeSdk").size(), 2u);
  engine.destroy(camera);
  engine.frame();
  addDispatcher();
  EXPECT_EQ(*LoadsAds::_NetWorks, before);
  // One more start than the two counted before the first dispatcher went.
  EXPECT_EQ(adEvents("init").size(), 3u);
  EXPECT_EQ(adEvents("InitializeSdk").size(), 3u);
}

TEST_F(Dispatcher, AChartboostCacheAfterItsSceneWentStillMarksChartboostReady) {
  everyNetwork(0);
  // The answer takes two seconds and the scene is unloaded before any time passes, so the callback
  // arrives with no dispatcher left. The flag can still be set because this instance is looked up
  // through the engine, not through the camera.
  network("Chartboost", 1, 2);
  start();
  send("LoadAd");
  engine.unloadScene();  // the dispatcher and its log go before Chartboost answers
  wait(2.5);
  EXPECT_TRUE(N_ChartBoost::Instance(engine).hasAd);
  EXPECT_EQ(adEvents("didCacheInterstitial").size(), 1u);
}

TEST_F(Dispatcher, ChartboostNotificationsAreLoggedOncePerEnabling) {
  everyNetwork(0);
  network("Chartboost", 0, 1, "NoAdFound");
  start();
  // Off and on again makes two enablings, so the single failed cache requested below is written as
  // two identical entries.
  dispatcher->setEnabled(false);
  dispatcher->setEnabled(true);
  send("LoadChartBoost");
  wait(1.5);
  const std::string entry = std::string("\ndidFailToLoadInterstitialNoAdFound") + kRule;
  EXPECT_EQ(log->text(), entry + entry);
  EXPECT_FALSE(N_ChartBoost::Instance(engine).hasAd);
}

TEST_F(Dispatcher, ShowChartBoostAndShowUnityAdAskForAShowingWhateverIsReady) {
  everyNetwork(0);
  start();
  send("ShowChartBoost");
  send("ShowUnityAd");
  // at(0) throws if no such event was recorded, so these two lines prove that the call was made as
  // well as how it was answered.
  EXPECT_EQ(adEvents("showInterstitial").at(0)["result"], "nothing cached");
  EXPECT_EQ(adEvents("show").at(0)["result"], "not ready");
}

TEST_F(Dispatcher, PrintQueuePeekDumpsTheOrderAndTheFlags) {
  everyNetwork(0);
  network("UnityAds", 1, 1);
  start();
  // No load message is sent: Unity Ads becomes ready by itself after start(), and its one second
  // of latency has to pass before the flags are dumped.
  wait(1.5);
  send("LoadStartApp");
  send("printQueuePeek");
  EXPECT_EQ(log->text(), std::string("\n\nFacebook\nUnityAd\nIronsorce\nAppLovin\nChartBoost\nCustomeAds") + kRule +
                             "\nN_CustomAds avaiable : True" + kRule + "\nN_ChartBoost avaiable : False" + kRule +
                             "\nN_UnityAds avaiable : True" + kRule + "\nUnity ads : True" + kRule);
}

TEST_F(Dispatcher, WithoutALogWidgetEveryStepRunsAndNothingIsWritten) {
  everyNetwork(1, 1);
  start();
  // This clears the dispatcher's pointer, not the widget itself, so log can still be read below to
  // show that it stayed empty.
  dispatcher->text = nullptr;
  send("LoadAd");
  wait(1.5);
  send("ShowAd", true);
  engine.frame();
  EXPECT_EQ(log->text(), "");
  EXPECT_EQ(coverTitle(), "Audience Network");
}

TEST_F(Dispatcher, TheLogWidgetStaysHiddenUnlessTheDebugSettingShowsIt) {
  start();
  EXPECT_FALSE(log->gameObject().activeSelf());
  // The setting is changed before another dispatcher is added, since the first one started without
  // it.
  settings = app::Settings(nlohmann::json{{"debug", {{"adLog", true}}}});
  addDispatcher();
  EXPECT_TRUE(log->gameObject().activeSelf());
}

}  // namespace
