/*
 * Covers rewarded videos, the stored video counter and the analytics calls, all against the
 * simulated SDKs. A rewarded test makes Unity Ads ready, shows a video, lets it end and then looks
 * for the reward in the preferences and, where a target is set, in a message to another object.
 * The analytics tests read the engine's event stream and, for the load and display requests, the
 * file written beside it. Videos need no dispatcher, so those tests call start(false) and create
 * their components themselves.
 */
#include <fstream>

#include "advertising/FbLogger.h"
#include "advertising/UnityRewardedVideoCalling.h"
#include "advertising/VideoTasks.h"
#include "core/Store.h"
#include "platform/sdk/UnityAds.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/AppLovin.h"
#include "support/AdFixture.h"

using namespace platform;
using testing_support::AdFixture;

namespace {

// One way a video can end: the sandbox setting that causes it, the line it must log, and whether
// both forms of reward, the stored value and the message, are due.
struct Outcome {
  const char* setting;
  const char* logLine;
  bool rewarded;
};

class RewardedVideo : public AdFixture, public ::testing::WithParamInterface<Outcome> {};

// Counts the rewards it is sent, as the level selection's unlock would.
class RewardCounter : public Component {
 public:
  int rewards = 0;
  void rewardedVideo() { ++rewards; }
  // Makes the method reachable by name; the text must equal the rewardMessage set in the test, or
  // the reward would not arrive.
  static void describe(TypeBuilder<RewardCounter>& t) { t.op("rewardedVideo", &RewardCounter::rewardedVideo); }
};

TEST_P(RewardedVideo, EndsAsConfiguredAndRewardsOnlyAFinishedVideo) {
  engine.types().add<RewardCounter>("RewardCounter");
  network("UnityAds", 1, 1);
  // Written before start(), together with the rest of the network's setup, so the sandbox begins
  // with this outcome.
  sandboxSettings["networks"]["UnityAds"]["rewardedOutcome"] = GetParam().setting;
  start(false);
  auto* counter = engine.createObject("Levels")->addComponent<RewardCounter>();
  auto* video = engine.createObject("Watch")->addComponent<UnityRewardedVideoCalling>();
  video->prefname = "VideoUnlock";
  video->rewardTarget = &counter->gameObject();
  video->rewardMessage = "rewardedVideo";
  wait(1.5);
  video->ShowRewardedAd();
  // Longer than the whole video, whose countdown reads 4 after just over a second, so the finished
  // case ends without a tap.
  wait(6);
  EXPECT_TRUE(engine.log().contains(GetParam().logLine));
  // The default of 0 makes an absent key read the same as no reward, so the cases that give none
  // need no key.
  EXPECT_EQ(prefs.getInt("VideoUnlock", 0), GetParam().rewarded ? 1 : 0);
  EXPECT_EQ(counter->rewards, GetParam().rewarded ? 1 : 0);
  EXPECT_EQ(coverTitle(), "");
  EXPECT_EQ(engine.time().timeScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedVideo,
                         ::testing::Values(Outcome{"finished", "The ad was successfully shown.", true},
                                           Outcome{"skipped", "The ad was skipped before reaching the end.", false},
                                           Outcome{"failed", "The ad failed to be shown.", false}),
                         [](const auto& info) { return std::string(info.param.setting); });

struct Rewarded : AdFixture {};

TEST_F(Rewarded, AVideoCountsDownOverTheGameAndSkippingItEarlyGivesNoReward) {
  network("UnityAds", 1, 1);
  start(false);
  auto* video = engine.createObject("Watch")->addComponent<UnityRewardedVideoCalling>();
  wait(1.5);
  video->ShowRewardedAd();
  // Waiting goes on while the cover holds the game's time scale at 0; the countdown therefore does
  // not depend on game time.
  wait(1.05);
  EXPECT_EQ(coverTitle(), "Unity Ads");
  EXPECT_EQ(engine.world().find("AdSandbox/Cover/Countdown")->getComponent<ui::Text>()->text(), "4");
  EXPECT_EQ(engine.time().timeScale, 0);
  // tap answers with an empty string when the touch got through, and otherwise with the reason it
  // did not.
  EXPECT_EQ(ui.tap(*engine.world().find("AdSandbox/Cover/Close")), "");
  wait(0.1);
  EXPECT_TRUE(engine.log().contains("The ad was skipped before reaching the end."));
  // prefname was left unset, so a reward would have created a key under that unset name, as the
  // finished video in the next test does.
  EXPECT_FALSE(prefs.hasKey(""));
}

TEST_F(Rewarded, AFinishedVideoWithNoKeyNameStoresUnderTheEmptyName) {
  network("UnityAds", 1, 1);
  start(false);
  // rewardTarget is left unset too, so this also covers a reward that has nobody to be sent to.
  auto* video = engine.createObject("Watch")->addComponent<UnityRewardedVideoCalling>();
  wait(1.5);
  video->ShowRewardedAd();
  wait(6);
  EXPECT_EQ(prefs.getInt("", 0), 1);
}

TEST_F(Rewarded, AVideoThatIsNotReadyIsIgnored) {
  network("UnityAds", 0, 1);
  start(false);
  auto* video = engine.createObject("Watch")->addComponent<UnityRewardedVideoCalling>();
  wait(1.5);
  video->ShowRewardedAd();
  wait(1);
  // Without a ready video the SDK is not asked to show at all. Together with the missing failure
  // line this tells a request that was ignored from one that was tried and failed.
  EXPECT_TRUE(adEvents("show").empty());
  EXPECT_FALSE(engine.log().contains("The ad failed to be shown."));
}

TEST_F(Rewarded, VideoTasksCreatesItsCounterOnceAndLoadsIt) {
  start(false);
  auto* first = engine.createObject("Tasks")->addComponent<VideoTasks>();
  // The component does its work at start-up, which this frame lets happen before the counter is
  // read.
  engine.frame();
  // The default of -1 tells a counter that was created with 0 from one that was never stored.
  EXPECT_EQ(prefs.getInt("AdsCounter", -1), 0);
  EXPECT_EQ(first->counterValue, 0);
  // A value other than the initial one: a second component that created the counter again would
  // bring it back to 0 instead of loading 4.
  prefs.setInt("AdsCounter", 4);
  auto* later = engine.createObject("Tasks again")->addComponent<VideoTasks>();
  engine.frame();
  EXPECT_EQ(later->counterValue, 4);
  EXPECT_EQ(prefs.getInt("AdsCounter", -1), 4);
}

struct Analytics : AdFixture {};

TEST_F(Analytics, TheFirstStartActivatesAfterInitialisingAndLaterStartsAtOnce) {
  start();
  // Counts afresh at each call, because the event stream keeps growing; the comparison adds 1 for
  // an activation and 0 for other analytics calls.
  auto activations = [&] {
    size_t n = 0;
    for (const auto& e : engine.events().ofType("analytics")) n += e["call"] == "activateApp";
    return n;
  };
  EXPECT_EQ(activations(), 0u) << "the SDK answers its start-up at the next frame";
  engine.frame();
  EXPECT_EQ(activations(), 1u);
  // The SDK is already initialised by now, so the count goes from 1 to 2 with no frame in between.
  FbLogger::Instance(engine).ini();
  EXPECT_EQ(activations(), 2u);
}

TEST_F(Analytics, LoadAndDisplayRequestsAreLoggedToTheStreamAndTheLocalFile) {
  start();
  send("LoadAd");
  send("ShowAd", true);
  send("ShowAd_NONFACEBOOK", true);
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"loadAd", "displayad", "displayad"}));
  std::ifstream file(data.path() / "analytics.jsonl");
  std::vector<std::string> names;
  for (std::string line; std::getline(file, line);) {
    // parse throws on malformed text, so each line of the file has to be a complete JSON document
    // by itself.
    const auto j = nlohmann::json::parse(line);
    // Entries without a name are passed over, which leaves the named requests in the order they
    // were written.
    if (j.contains("name")) names.push_back(j["name"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"loadAd", "displayad", "displayad"}));
}

TEST_F(Analytics, TheShareTextAndTheStoreLinks) {
  start();
  EXPECT_EQ(FbLogger::shareText("X", "https://store/x"), "Check out X? \nhttps://store/x");
  FbLogger& logger = FbLogger::Instance(engine);
  logger.ShareAapp();
  EXPECT_EQ(engine.events().ofType("share").at(0)["text"],
            "Check out Commando? \nhttps://play.google.com/store/apps/details?id=com.vennik.commando");
  logger.RateUS();
  logger.PrivacyPolicy();
  const auto opened = engine.events().ofType("open_url");
  // Stops the test here if a link is absent, since indexing past the end below would be undefined.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0]["url"], "https://play.google.com/store/apps/details?id=com.vennik.commando");
  EXPECT_EQ(opened[1]["url"], "https://example.com/privacy");
}

}  // namespace
