/*
 * Checks the advert adapters against a sandbox: which one the factory hands out, and how their
 * ready flags follow loads, queries and shows. Tests that need a certain network behaviour set it
 * before start, then drive the adapters by message or directly. Loads answer later, so a wait
 * comes before their outcome is checked. What the networks were asked is read back from recorded
 * events.
 */
#include "advertising/N_AppLovin.h"
#include "advertising/N_ChartBoost.h"
#include "advertising/N_CustomAds.h"
#include "advertising/N_FacebookAds.h"
#include "advertising/N_IronSorce.h"
#include "advertising/N_UnityAds.h"
#include "advertising/NetworkFactory.h"
#include "platform/sdk/UnityAds.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/AppLovin.h"
#include "support/AdFixture.h"

using namespace platform;
using testing_support::AdFixture;

namespace {

struct Adapters : AdFixture {};

TEST_F(Adapters, TheFactoryMapsEveryTypeAndAnythingElseToTheCustomSource) {
  start();
  // Addresses are compared, so the factory must return the shared instance itself, not an equal
  // object.
  EXPECT_EQ(&NetworkFactory::Network(NetworkType::ChartBoost, *camera), &N_ChartBoost::Instance(engine));
  EXPECT_EQ(&NetworkFactory::Network(NetworkType::UnityAd, *camera), &N_UnityAds::Instance(engine));
  EXPECT_EQ(&NetworkFactory::Network(NetworkType::Facebook, *camera), &N_FacebookAds::Instance(*camera));
  EXPECT_EQ(&NetworkFactory::Network(NetworkType::AppLovin, *camera), &N_AppLovin::Instance(engine));
  EXPECT_EQ(&NetworkFactory::Network(NetworkType::Ironsorce, *camera), &N_IronSorce::Instance(engine));
  for (int v : {0, 5, 7, -1, 42})
    EXPECT_EQ(&NetworkFactory::Network(static_cast<NetworkType>(v), *camera), &N_CustomAds::Instance(engine)) << v;
  EXPECT_EQ(networkTypeName(NetworkType::Ironsorce), "Ironsorce");
  EXPECT_EQ(networkTypeName(NetworkType::CustomeAds), "CustomeAds");
}

TEST_F(Adapters, TheLatestHostWinsForTheAudienceNetwork) {
  start();
  GameObject* other = engine.createObject("Other");
  N_FacebookAds& fb = N_FacebookAds::Instance(*other);
  // The same reference is read after both Instance calls, which shows that the second call
  // re-homes the one adapter instead of making another.
  EXPECT_EQ(fb._gameobject.get(), other);
  N_FacebookAds::Instance(*camera);
  EXPECT_EQ(fb._gameobject.get(), camera);
}

TEST_F(Adapters, UnityReadinessIsOverwrittenByEveryQuery) {
  network("UnityAds", 1, 1);
  start();
  wait(1.5);
  N_UnityAds& unity = N_UnityAds::Instance(engine);
  EXPECT_TRUE(unity.IsAviableIntersitial());
  EXPECT_EQ(sandbox->override("UnityAds", "present", "false"), "");
  EXPECT_FALSE(unity.IsAviableIntersitial());
  // No advert was shown and no test code touched the flag; the query itself stored its answer.
  EXPECT_FALSE(unity.hasAd);
}

TEST_F(Adapters, AFailedLoadLeavesTheNetworkNotReadyUntilALaterOneSucceeds) {
  everyNetwork(0);
  start();
  N_ChartBoost& chartboost = N_ChartBoost::Instance(engine);
  N_FacebookAds& fb = N_FacebookAds::Instance(*camera);
  send("LoadAd");
  wait(1.5);
  EXPECT_FALSE(chartboost.hasAd);
  EXPECT_FALSE(fb.hasAd);
  // Only the fill setting changes and nothing is restarted, so the next load shows that a failure
  // does not lock the adapter.
  sandbox->override("Chartboost", "fill", "1");
  sandbox->override("AudienceNetwork", "fill", "1");
  send("LoadAd");
  wait(1.5);
  EXPECT_TRUE(chartboost.hasAd);
  EXPECT_TRUE(fb.hasAd);
}

TEST_F(Adapters, ShowingClearsTheAdaptersOwnFlagWhateverTheNetworkHas) {
  everyNetwork(0);
  start();
  N_ChartBoost& chartboost = N_ChartBoost::Instance(engine);
  // Set by hand without a load, so the adapter claims an advert that its network does not have.
  chartboost.hasAd = true;
  chartboost.ShowAds();
  EXPECT_FALSE(chartboost.hasAd);
  EXPECT_EQ(adEvents("showInterstitial").at(0)["result"], "nothing cached");
  N_IronSorce::Instance(engine).ShowAds();
  // Both networks record under the same event name, so the index follows the order of the two
  // ShowAds calls.
  EXPECT_EQ(adEvents("showInterstitial").at(1)["result"], "no advert");
}

TEST_F(Adapters, ALoadIsSkippedWhileAnAdvertIsReady) {
  everyNetwork(1, 1);
  start();
  send("LoadAd");
  wait(1.5);
  // Drops the first load's events, which would otherwise fail the checks below. The networks
  // record a load under different names, hence the four queries.
  engine.events().clearRecorded();
  send("LoadAd");
  EXPECT_TRUE(adEvents("loadInterstitial").empty());
  EXPECT_TRUE(adEvents("PreloadInterstitial").empty());
  EXPECT_TRUE(adEvents("cacheInterstitial").empty());
  EXPECT_TRUE(adEvents("InterstitialAd.LoadAd").empty());
}

// The custom source holds the maker's bridge from its first use on, and shows nothing
// through it: not when loaded, shown or asked, nor when the dispatcher picks it.
TEST_F(Adapters, TheCustomSourceHoldsTheBridgeFromItsFirstUseAndNeverCallsIt) {
  start();
  // The pointer is static, so this also relies on no earlier test having left one behind.
  EXPECT_EQ(N_CustomAds::promo, nullptr) << "not before the class is used";
  send("LoadStartApp");
  ASSERT_NE(N_CustomAds::promo, nullptr);
  // Kept as a plain address, to show later that loading and showing did not replace the bridge.
  const crosspromo* held = N_CustomAds::promo.get();
  send("ShowAd", true);
  EXPECT_EQ(shown(), std::vector<std::string>{"simpleCustomeAds"});
  N_CustomAds& custom = N_CustomAds::Instance(engine);
  custom.LoadAds();
  EXPECT_TRUE(custom.IsAviableIntersitial());
  custom.ShowAds();
  EXPECT_EQ(N_CustomAds::promo.get(), held) << "made once, kept";
  EXPECT_TRUE(bridge.calls().empty());
  // The bridge it holds does reach the Android side when someone calls it.
  N_CustomAds::promo->LogEvent(engine, "probe");
  // Shows that the recorder is connected; without it, the empty list above could also mean that
  // calls are never captured.
  EXPECT_EQ(bridge.described(), std::vector<std::string>{"LogEvent(activity:MainActivity, \"probe\")"});
}

}  // namespace
