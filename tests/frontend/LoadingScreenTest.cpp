// The shipped loading screens frame by frame, and the intro slides' timing.
#include <climits>
#include <cmath>

#include "FrontendFixture.h"
#include "frontend/LoadingTips.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;
using testing_support::FrontendEngine;

namespace {

// Notes the percentage the screen shows at the end of every frame, the frame the next scene
// takes over included.
struct PercentRecorder : Component {
  std::vector<std::pair<double, int>>* shown = nullptr;
  void lateUpdate() override {
    const std::string text = gameObject().getComponent<ui::Text>()->text();
    EXPECT_EQ(text.back(), '%');
    shown->emplace_back(engine().time().time, std::stoi(text));
  }
};

struct ScreenRun {
  std::vector<std::pair<double, int>> shown;  // (game time, percent)
  int nextScene = -1;
};
ScreenRun playScreen(FrontendEngine& f, const std::string& screen) {
  f.engine.types().add<PercentRecorder>("PercentRecorder");
  f.load(screen);
  const int start = f.engine.scenes().activeIndex();
  ScreenRun run;
  f.find("Canvas/Progress").addComponent<PercentRecorder>()->shown = &run.shown;
  while (f.engine.scenes().activeIndex() == start && f.engine.time().time < 30) f.engine.frame();
  run.nextScene = f.engine.scenes().activeIndex();
  return run;
}

}  // namespace

TEST(LoadingScreens, FillInThreeFiveSecondRoundsThenNeverShowLessThanHalfWhileLoading) {
  for (const auto& [screen, next] : {std::pair{"loding", 1}, std::pair{"Loading 1", 3}}) {
    FrontendEngine f;
    const ScreenRun run = playScreen(f, screen);
    EXPECT_EQ(run.nextScene, next) << screen;
    // The frame the next scene takes over: the load has begun, the bar dropped to half.
    ASSERT_GE(run.shown.back().first, 15.0) << screen;
    EXPECT_EQ(run.shown.back().second, 50) << screen;
    for (const auto& [time, percent] : run.shown) {
      if (std::fmod(time + 0.05, 5.0) < 0.1) continue;  // a frame on a round's edge shows either
      const int round = std::min(3, static_cast<int>(time / 5));
      if (time < 15) {
        EXPECT_EQ(percent, 17 * round) << screen << " at " << time;
      } else {
        EXPECT_GE(percent, 50) << screen << " at " << time;
      }
    }
  }
}

TEST(LoadingScreens, ShowTheMissionAndANewTipEveryFillRound) {
  FrontendEngine f;
  f.load("Loading 1");
  auto* tips = f.find("Loader").getComponent<LoadingTips>();
  const auto tipShown = [&] { return f.find("Canvas/Tip").getComponent<ui::Text>()->text(); };
  EXPECT_EQ(f.find("Canvas/Mission").getComponent<ui::Text>()->text(), "Operation Desert Hawk");
  std::vector<std::string> seen{tipShown()};
  for (int round = 1; round <= 2; ++round) {
    f.engine.runSeconds(4.9);
    EXPECT_EQ(tipShown(), seen.back());
    f.engine.runSeconds(0.1);
    EXPECT_NE(tipShown(), seen.back()) << round;
    EXPECT_EQ(tipShown(), tips->tips[tips->current]);
    seen.push_back(tipShown());
  }
  // A tip number off the list (as a script's set may leave it) goes on from the first tip.
  for (int off : {-7, INT_MAX, static_cast<int>(tips->tips.size())}) {
    tips->current = off;
    tips->NextTip();
    EXPECT_EQ(tips->current, 0) << off;
    EXPECT_EQ(tipShown(), tips->tips[0]) << off;
  }
}

TEST(IntroSlides, ShowTheFirstForSixSecondsTheSecondForSevenAndKeepTheLast) {
  FrontendEngine f;
  f.load("Intro");
  const auto slides = [&] {
    std::string s;
    for (int i = 1; i <= 3; ++i)
      s += f.engine.world().find("Canvas/Slide " + std::to_string(i)) ? std::to_string(i) : "-";
    return s;
  };
  EXPECT_EQ(slides(), "1--");
  f.engine.runSeconds(5.9);
  EXPECT_EQ(slides(), "1--");
  f.engine.runSeconds(0.2);
  EXPECT_EQ(slides(), "-2-");
  f.engine.runSeconds(6.8);
  EXPECT_EQ(slides(), "-2-");
  f.engine.runSeconds(0.2);
  EXPECT_EQ(slides(), "--3");
  f.engine.runSeconds(60);
  EXPECT_EQ(slides(), "--3");
  EXPECT_EQ(f.engine.scenes().activeName(), "Intro");
  // Both skip controls lead on to build index 2.
  for (const char* scene : {"Intro", "Loading 2"}) {
    f.load(scene);
    EXPECT_EQ(f.ui.tap(f.find("Canvas/Skip")), "") << scene;
    f.engine.runFrames(2);
    EXPECT_EQ(f.engine.scenes().activeIndex(), 2) << scene;
  }
}
