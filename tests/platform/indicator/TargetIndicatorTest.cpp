#include <gtest/gtest.h>

#include "platform/indicator/Indicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

using namespace platform;
using indicator::TargetIndicator;

namespace {

struct TargetIndicatorTest : ::testing::Test {
  Engine engine;
  GameObject* camera = nullptr;
  TargetIndicator* indicator = nullptr;

  void SetUp() override {
    camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<ui::Canvas>();  // 1280 x 720 reference, no UiSystem: canvas units = reference
    indicator = engine.createObject("Indicators", canvas)->addComponent<TargetIndicator>();
  }
  GameObject* target(const std::string& name, const Vec3& at) {
    GameObject* t = engine.createObject(name);
    t->transform().setPosition(at);
    return t;
  }
};

TEST_F(TargetIndicatorTest, TracksUntracksAndForgetsDestroyedTargets) {
  GameObject* a = target("A", {0, 0, -10});
  GameObject* b = target("B", {0, 0, -20});
  indicator->track(*a, 0);
  indicator->track(*b, 1);
  indicator->track(*a, 0);
  EXPECT_EQ(indicator->trackedCount(), 2) << "tracking twice keeps one entry";
  ASSERT_NE(indicator->markerOf(*b), nullptr);
  EXPECT_EQ(indicator->typeOf(*b), 1);
  EXPECT_EQ(indicator->markerOf(*b)->getComponent<ui::Image>()->color(), indicator->styles[1].color);

  indicator->untrack(*a);
  EXPECT_FALSE(indicator->isTracking(*a));
  indicator->untrack(*a);  // untracking what is not tracked is harmless
  engine.destroy(b);
  engine.frame();
  engine.frame();
  EXPECT_EQ(indicator->trackedCount(), 0);
  EXPECT_EQ(indicator->gameObject().transform().childCount(), 0) << "every marker went with its target";
}

TEST_F(TargetIndicatorTest, MarkersSitOnTheEdgeTowardsOffScreenTargetsAndHideOnScreen) {
  // Camera at the origin looking along +Z; the canvas is 1280 x 720 units, margin 40.
  struct Case {
    const char* name;
    Vec3 at;
    bool shown;
    Vec2 position;  // canvas units from the centre, y down
  };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, false, {}},
      {"far right", {100, 0, 10}, true, {600, 0}},
      {"far left", {-100, 0, 10}, true, {-600, 0}},
      {"high above", {0, 100, 10}, true, {0, -320}},
      {"behind, to the right", {5, 0, -10}, true, {600, 0}},
      {"straight behind", {0, 0, -10}, true, {0, 320}},
  };
  for (const Case& c : cases) {
    GameObject* t = target(c.name, c.at);
    indicator->track(*t, 0);
    engine.frame();
    GameObject* marker = indicator->markerOf(*t);
    ASSERT_NE(marker, nullptr) << c.name;
    EXPECT_EQ(marker->activeSelf(), c.shown) << c.name;
    if (c.shown) {
      const Vec2 p = marker->getComponent<ui::UiRect>()->anchoredPosition;
      EXPECT_NEAR(p.x, c.position.x, 0.5f) << c.name;
      EXPECT_NEAR(p.y, c.position.y, 0.5f) << c.name;
    }
    indicator->untrack(*t);
  }
  // A camera with its own field of view decides what is on screen.
  struct WideCamera : Component {
    float fieldOfView = 150;
    static void describe(TypeBuilder<WideCamera>& t) { t.field("fieldOfView", &WideCamera::fieldOfView); }
  };
  engine.types().add<WideCamera>("Camera");
  GameObject* wide = target("wide", {0, 10, 10});  // 45 degrees up: off a 60 degree view
  indicator->track(*wide, 0);
  engine.frame();
  EXPECT_TRUE(indicator->markerOf(*wide)->activeSelf());
  camera->addComponent<WideCamera>();
  engine.frame();
  EXPECT_FALSE(indicator->markerOf(*wide)->activeSelf()) << "inside a 150 degree view";
  engine.destroy(camera->getComponent<WideCamera>());
  indicator->untrack(*wide);

  // Turning the camera brings a marked target into view.
  GameObject* right = target("right", {100, 0, 10});
  indicator->track(*right, 0);
  engine.frame();
  EXPECT_TRUE(indicator->markerOf(*right)->activeSelf());
  camera->transform().setRotation(math::lookRotation({100, 0, 10}));
  engine.frame();
  EXPECT_FALSE(indicator->markerOf(*right)->activeSelf());
}

}  // namespace
