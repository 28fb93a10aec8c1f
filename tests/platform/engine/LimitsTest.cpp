// What data and runs may ask for: objects per scene with templates expanded, one budget of
// frames and virtual seconds per run, and the wall clock a virtual clock waits for.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Seven small templates, each holding `fanOut` of the next: fanOut^depth objects once expanded.
void writeNestedTemplates(const testing_support::TempDir& dir, int depth, int fanOut) {
  dir.write("prefabs/T0.json", R"({"name": "Leaf"})");
  for (int level = 1; level < depth; ++level) {
    std::string children;
    for (int i = 0; i < fanOut; ++i)
      children += std::string(i ? ", " : "") + R"({"template": "T)" + std::to_string(level - 1) + R"(", "name": "c)" +
                  std::to_string(i) + "\"}";
    dir.write("prefabs/T" + std::to_string(level) + ".json", R"({"name": "Node", "children": [)" + children + "]}");
  }
}

TEST(SceneLimits, ObjectsCountedWithTemplatesExpandedStopAtTheLimit) {
  struct Case {
    int depth, fanOut;
    std::string scene;
    std::string error;  // "" when it loads
  };
  const Case cases[] = {
      {3, 10, R"({"objects": [{"template": "T2", "name": "A"}]})", ""},
      // Seven 10-fold templates: ten million objects, refused as soon as one holds too many.
      {7, 10, R"({"objects": [{"template": "T6", "name": "A"}]})", "a scene may hold"},
      // Many roots of a template each within the limit: the scene as a whole is too much.
      {5, 10, R"({"objects": [)" + [] {
         std::string roots;
         for (int i = 0; i < 6; ++i) roots += std::string(i ? ", " : "") + R"({"template": "T4", "name": "R)" + std::to_string(i) + "\"}";
         return roots;
       }() + "]}",
       "case.json: the scene holds more than the 50000 objects a scene may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.substr(0, 80));
    testing_support::TempDir dir;
    writeNestedTemplates(dir, c.depth, c.fanOut);
    PrefabLibrary prefabs(dir.str() + "/prefabs");
    std::string error;
    try {
      const SceneDesc scene = parseScene(nlohmann::json::parse(c.scene), "case.json", "Case", prefabs);
      EXPECT_LE(scene.objects[0].objectCount, kMaxSceneObjects);
    } catch (const SceneError& e) {
      error = e.what();
    }
    if (c.error.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(RunLimits, ARunHasOneBudgetOfFramesAndOfVirtualSeconds) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> run;
    const char* error;  // "" when it stays within the budget
  };
  const Case cases[] = {
      {"within both", [](Engine& e) { e.runFrames(50); e.runSeconds(0.5); }, ""},
      {"one request past the frames", [](Engine& e) { e.runFrames(101); }, "limit of 100 frames (0 run so far, 101 more asked)"},
      {"many requests, each small", [](Engine& e) { for (int i = 0; i < 30; ++i) e.runFrames(5); }, "limit of 100 frames"},
      {"waits at a fast frame rate",
       [](Engine& e) {
         e.virtualClock()->setFps(1000);
         e.runSeconds(0.2);
       },
       "limit of 100 frames"},
      {"waits past the seconds",
       [](Engine& e) {
         e.virtualClock()->setFps(10);
         e.runSeconds(1.5);
         e.runSeconds(0.6);
       },
       "limit of 2 seconds of virtual time"},
      {"frames one by one", [](Engine& e) { for (int i = 0; i < 101; ++i) e.frame(); }, "limit of 100 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineConfig cfg;
    cfg.maxRunFrames = 100;
    cfg.maxRunSeconds = 2;
    Engine engine(cfg);
    std::string error;
    const int before = engine.time().frameCount;
    try {
      c.run(engine);
    } catch (const RunLimitError& e) {
      error = e.what();
    }
    if (!*c.error) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_LE(engine.time().frameCount - before, 100) << "never a frame past the budget";
    }
  }
}

// A wall clock the test moves by hand; a sleep moves it on.
struct HandClock {
  double now = 1000;
  double slept = 0;
  void install(WallPacer& p) {
    p.setWallClock([this] { return now; }, [this](double s) {
      slept += s;
      now += s;
    });
  }
};

TEST(WallPacing, VirtualTimeNeverPassesTheWallTimeOfAnOpenWaitByMoreThanAFrame) {
  struct Case {
    const char* what;
    double wallPerFrame;   // how long a frame takes on the wall clock by itself
    bool waitOpen;
    bool everyFrame;
    double expectSlept;    // over 60 frames of 1/60 s
  };
  const Case cases[] = {
      {"nothing awaited: free", 0.001, false, false, 0},
      {"a request in flight on a fast machine: held to the wall", 0.001, true, false, 59.0 / 60 - 59 * 0.001},
      {"a request in flight on a slow machine: nothing to hold", 0.05, true, false, 0},
      {"--pace real: every frame", 0.001, false, true, 59.0 / 60 - 59 * 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandClock hand;
    VirtualClock clock(60);
    hand.install(*clock.pacer());
    clock.pacer()->setPaceEveryFrame(c.everyFrame);
    const double wallStart = hand.now, virtualStart = clock.pacer()->virtualSeconds();
    const auto token = c.waitOpen ? clock.pacer()->begin() : 0;
    for (int i = 0; i < 60; ++i) {
      clock.tick();
      const double virtualSince = clock.pacer()->virtualSeconds() - virtualStart;
      if (c.waitOpen || c.everyFrame) {
        EXPECT_LE(virtualSince, hand.now - wallStart + clock.period() + 1e-9) << "frame " << i;
      }
      hand.now += c.wallPerFrame;
    }
    EXPECT_NEAR(hand.slept, c.expectSlept, 1e-9);
    if (c.waitOpen) clock.pacer()->end(token);
    // The wait closed, the clock runs free again.
    const double slept = hand.slept;
    if (!c.everyFrame)
      for (int i = 0; i < 60; ++i) clock.tick();
    EXPECT_EQ(hand.slept, slept);
  }
}

TEST(WallPacing, AWaitOpenedLaterIsPacedFromItsOwnStart) {
  HandClock hand;
  VirtualClock clock(10);
  hand.install(*clock.pacer());
  for (int i = 0; i < 100; ++i) clock.tick();  // ten seconds ahead of the wall, as headless runs are
  EXPECT_EQ(hand.slept, 0);
  const auto token = clock.pacer()->begin();
  clock.tick();
  EXPECT_EQ(hand.slept, 0) << "the first frame after a request starts is within one frame";
  clock.tick();
  EXPECT_NEAR(hand.slept, 0.1, 1e-9);
  clock.pacer()->end(token);
  clock.pacer()->end(token);  // twice is harmless
  EXPECT_EQ(clock.pacer()->openWaits(), 0u);
}

}  // namespace
