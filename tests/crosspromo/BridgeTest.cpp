// The gateway to the custom-ads Android bridge and the interstitial starter.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "crosspromo/crosspromo.h"
#include "crosspromo/crosspromostart.h"
#include "platform/app/android/DesktopAndroidBridge.h"

using namespace platform;

namespace {
// The fixture's recording bridge knows just the one class named in its settings, and notes each
// call made on it as text.
struct BridgeTest : ::testing::Test, testing_support::PromoFixture {};
}  // namespace

// Display comes before load on purpose: the gateway keeps no state about loading and passes the
// request on. An empty event name is also sent as it is.
TEST_F(BridgeTest, EachOperationIsOneStaticCallWithTheActivityFirst) {
  crosspromo cross;
  cross.DisplayAds(engine);  // before any load: still asked
  cross.LoadAdsInters(engine);
  cross.LogEvent(engine, "visit app from banner");
  cross.LogEvent(engine, "");
  EXPECT_EQ(bridge.described(), (std::vector<std::string>{"Call(activity:MainActivity, \"q\")",
                                                          "LoadAds(activity:MainActivity)",
                                                          "LogEvent(activity:MainActivity, \"visit app from banner\")",
                                                          "LogEvent(activity:MainActivity, \"\")"}));
  for (const auto& call : bridge.calls()) EXPECT_EQ(call.classPath, testing_support::bridgeClass);
}

TEST_F(BridgeTest, TheClassComesFromTheSettings) {
  // Assigning in place is enough, because the engine was given a pointer to this settings object.
  // The gateway must look the class name up when it makes the call for the change to be seen.
  settings = app::Settings(json{{"customAdsBridgeClass", "com.other.Bridge"}});
  crosspromo().LoadAdsInters(engine);
  EXPECT_TRUE(bridge.calls().empty()) << "a class the Android side does not have: nothing is called";
}

TEST_F(BridgeTest, OnTheDesktopTheCallsDoNothingAndSaySoOnce) {
  // Takes the place of the recording bridge for this test. Three calls follow, and the whole log
  // must still be a single line.
  app::DesktopAndroidBridge desktop(engine.log());
  engine.provide<app::AndroidBridge>(&desktop);
  crosspromo cross;
  cross.LoadAdsInters(engine);
  cross.DisplayAds(engine);
  cross.LogEvent(engine, "visit app from big banner");
  EXPECT_EQ(engine.log().lines(),
            std::vector<std::string>{"android bridge: no class com.vennik.customads.AndrodiUnityBrigde on this device; "
                                     "its calls do nothing"});
}

TEST_F(BridgeTest, TheStarterLoadsAtOnceAndDisplaysThreeSecondsLaterWhateverTheLoadDid) {
  engine.createObject("Start")->addComponent<crosspromostart>();
  // The first frame starts the component and sends the load. The display is due 3 seconds later,
  // so it is still missing after 2.9 seconds and there after 3.1.
  engine.frame();
  EXPECT_EQ(bridge.described(), std::vector<std::string>{"LoadAds(activity:MainActivity)"});
  engine.runSeconds(2.9);
  EXPECT_EQ(bridge.calls().size(), 1u);
  engine.runSeconds(0.2);
  EXPECT_EQ(bridge.described(),
            (std::vector<std::string>{"LoadAds(activity:MainActivity)", "Call(activity:MainActivity, \"q\")"}));
  // Ten more seconds would reveal a timer that repeats.
  engine.runSeconds(10);
  EXPECT_EQ(bridge.calls().size(), 2u) << "one load and one display per start";
}
