/*
 * Plays the shipped gameplay scene and calls its controller directly, as the buttons, the
 * countdown and a hit would. The tests set the timer or the stored level, run frames, and then
 * read the panels, the texts and the recorded events. Vibrations serve as a count of pauses and
 * failures, which shows whether something happened once or repeatedly.
 */
#include <gtest/gtest.h>

#include "core/GameplayController.h"
#include "core/Store.h"
#include "support/ShippedGameplay.h"

using namespace platform;

namespace {

// Stands where the ad dispatcher will: on "Main Camera", answering the advert messages.
class AdCounter : public Component {
 public:
  int shown = 0, loaded = 0;
  void ShowAd(bool) { ++shown; }
  void LoadAd() { ++loaded; }
  // Messages find their handler by these registered names, so they must match what the controller
  // sends.
  static void describe(TypeBuilder<AdCounter>& t) { t.op("ShowAd", &AdCounter::ShowAd).op("LoadAd", &AdCounter::LoadAd); }
};

struct LevelController : testing_support::ShippedGameplay {
  GameplayController* controller = nullptr;
  void SetUp() override {
    engine.types().add<AdCounter>("AdCounter");
    loadGameplay(0);
    controller = engine.world().findObjectOfType<GameplayController>();
    ASSERT_NE(controller, nullptr);
    // Recording is switched on after the scene has loaded, so a test that counts scene changes
    // does not see this first load.
    engine.events().record(true);
  }
};

TEST_F(LevelController, EveryPauseAsksForOneInterstitialAndEveryResumePreloads) {
  auto* ads = engine.world().find("Main Camera")->addComponent<AdCounter>();
  // GamePause() is a toggle: four calls make pause, resume, pause, resume. That gives two adverts
  // shown, two loaded, four vibrations and a time scale back at 1.
  for (int i = 0; i < 4; ++i) controller->GamePause();
  EXPECT_EQ(ads->shown, 2);
  EXPECT_EQ(ads->loaded, 2);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 4u);
}

TEST_F(LevelController, CountdownShowsMinutesAndSecondsAndFailsOnce) {
  // The frame takes a little off before the text is written, so about 74.98 must be rounded up to
  // 75 and shown as 01:15. In the same way 119.98 becomes 02:00.
  controller->timerVar = 75;
  engine.frame();
  EXPECT_EQ(controller->minutesText->text(), "01");
  EXPECT_EQ(controller->secondsText->text(), "15");
  // A fraction under a whole minute reads as that minute, not as 60 seconds of the one before.
  controller->timerVar = 120;
  engine.frame();
  EXPECT_EQ(controller->minutesText->text() + ":" + controller->secondsText->text(), "02:00");
  controller->timerVar = 0.5f;
  // Far longer than the half second left, so a failure raised again on later frames would show as
  // more vibrations.
  engine.runSeconds(10);
  EXPECT_TRUE(controller->timeUp);
  EXPECT_TRUE(controller->_levelFailed->activeInHierarchy());
  EXPECT_EQ(engine.events().ofType("vibrate").size(), 1u) << "the failure is raised once";
}

TEST_F(LevelController, ACompletedLevelIsNotFailedLaterByItsCountdown) {
  controller->LevelCompleted();
  controller->timerVar = 0.5f;
  engine.runSeconds(2);
  EXPECT_FALSE(controller->_levelFailed->activeInHierarchy());
  EXPECT_TRUE(controller->_levelComplete->activeInHierarchy());
}

// Two taps in one frame, on the same button or on two: the first one leaves the level, once.
enum class Leave { Continue, Home, Replay };

void press(GameplayController& controller, Leave button) {
  switch (button) {
    case Leave::Continue: controller.OnContinueePressed(); break;
    case Leave::Home: controller.OnHomePressed(); break;
    case Leave::Replay: controller.OnReplayPressed(); break;
  }
}

struct TwoTaps {
  const char* name;
  Leave first;
  Leave second;
  // Continue moves level 1 to 2 once; a second Continue that got through would store 3. Home and
  // Replay leave it at 1.
  int selectedAfter;  // the stored level chosen, starting from level 1 of 12 unlocked
  int sceneLoaded;
};

struct LeavingTwice : LevelController, ::testing::WithParamInterface<TwoTaps> {};

TEST_P(LeavingTwice, TheFirstTapLeavesOnce) {
  Vennik::Store store = Vennik::Store::of(engine);
  store.set(Vennik::keys::TotalLevels, 12);
  store.set(Vennik::keys::SelectedLevel, 1);
  // Both taps come before the next frame, while the old scene is still there to receive the second
  // one.
  press(*controller, GetParam().first);
  press(*controller, GetParam().second);
  EXPECT_EQ(store.get(Vennik::keys::SelectedLevel), GetParam().selectedAfter);
  engine.frame();
  const auto scenes = engine.events().ofType("scene");
  // The scene change is recorded when the frame runs, and a second load would add a second event.
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["index"], GetParam().sceneLoaded);
}
INSTANTIATE_TEST_SUITE_P(
    Buttons, LeavingTwice,
    ::testing::Values(TwoTaps{"ContinueTwice", Leave::Continue, Leave::Continue, 2, 1},
                      TwoTaps{"ContinueThenHome", Leave::Continue, Leave::Home, 2, 1},
                      TwoTaps{"HomeThenContinue", Leave::Home, Leave::Continue, 1, 1},
                      TwoTaps{"ReplayThenContinue", Leave::Replay, Leave::Continue, 1, 3},
                      TwoTaps{"ReplayThenHome", Leave::Replay, Leave::Home, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelController, AHitLeavingUnderOneHitPointOpensTheFailedPanel) {
  // The health left is above zero, yet the level fails because it is under one point. The log
  // shows it as a share of 100: 0.5 / 100 = 0.005.
  controller->SetPlayerHealth(0.5f);
  EXPECT_TRUE(controller->_levelFailed->activeInHierarchy());
  EXPECT_TRUE(engine.log().contains("0.005Remaining Health"));
  EXPECT_TRUE(engine.log().contains("LevelFailed"));
}

}  // namespace
