/*
 * Puts targets around a camera and checks the markers that point to them from the edge of the
 * canvas. The fixture builds a small world: a tagged camera, a canvas, and the indicator on an
 * object below that canvas. Each test tracks target objects under a type number, runs
 * engine.frame(), then reads the marker object the indicator keeps for each target. The frame has
 * to come between a change and its check, since that is when a marker's visibility and place
 * follow the camera and target.
 */
#include <gtest/gtest.h>

#include "platform/indicator/Indicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"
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
  // A target is a bare object with a position; tracking asks for no component on it.
  GameObject* target(const std::string& name, const Vec3& at) {
    GameObject* t = engine.createObject(name);
    t->transform().setPosition(at);
    return t;
  }
};

// Covers both ways out of the list: A is untracked by hand, B is destroyed while still tracked.
// Either way the marker object under the indicator has to go too.
TEST_F(TargetIndicatorTest, TracksUntracksAndForgetsDestroyedTargets) {
  GameObject* a = target("A", {0, 0, -10});
  GameObject* b = target("B", {0, 0, -20});
  indicator->track(*a, 0);
  indicator->track(*b, 1);
  indicator->track(*a, 0);
  EXPECT_EQ(indicator->trackedCount(), 2) << "tracking twice keeps one entry";
  ASSERT_NE(indicator->markerOf(*b), nullptr);
  EXPECT_EQ(indicator->typeOf(*b), 1);
  // The type number given to track() is an index into styles, so B, tracked as 1, takes the colour
  // of styles[1].
  EXPECT_EQ(indicator->markerOf(*b)->getComponent<ui::Image>()->color(), indicator->styles[1].color);

  indicator->untrack(*a);
  EXPECT_FALSE(indicator->isTracking(*a));
  indicator->untrack(*a);  // untracking what is not tracked is harmless
  engine.destroy(b);
  // Two frames leave room for the destroyed object and its marker to go in different frames; the
  // test doesn't demand that one is enough.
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
    // Half the canvas less the margin gives the limits: 640 - 40 = 600 across and 360 - 40 = 320
    // up or down. With y down, a target high above sits at -320.
    Vec2 position;  // canvas units from the centre, y down
  };
  // The two cases behind the camera are the delicate ones. At {5, 0, -10} a plain division by
  // depth gives 5 / -10, which would flip the marker to the left, yet it must stay right. Straight
  // behind there is no sideways direction at all, and the bottom edge is the expected choice.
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
    // Leaves the next case with a single tracked target; the target object itself stays in the
    // world.
    indicator->untrack(*t);
  }
  // A camera with its own field of view decides what is on screen.
  struct WideCamera : Component {
    float fieldOfView = 150;
    // Publishes the field by name. The struct is local to this test, so the indicator cannot know
    // its C++ type and has to go by the registered names "Camera" and "fieldOfView".
    static void describe(TypeBuilder<WideCamera>& t) { t.field("fieldOfView", &WideCamera::fieldOfView); }
  };
  engine.types().add<WideCamera>("Camera");
  GameObject* wide = target("wide", {0, 10, 10});  // 45 degrees up: off a 60 degree view
  indicator->track(*wide, 0);
  engine.frame();
  EXPECT_TRUE(indicator->markerOf(*wide)->activeSelf());
  camera->addComponent<WideCamera>();
  engine.frame();
  // Half of 150 is 75 degrees, so a target 45 degrees up is now in view; half of 60 is 30, which
  // left it out before.
  EXPECT_FALSE(indicator->markerOf(*wide)->activeSelf()) << "inside a 150 degree view";
  // Gone before the turning check. That check's target, 100 across and 10 ahead, lies outside the
  // wide view as well, so its marker shows either way.
  engine.destroy(camera->getComponent<WideCamera>());
  indicator->untrack(*wide);

  // Turning the camera brings a marked target into view.
  GameObject* right = target("right", {100, 0, 10});
  indicator->track(*right, 0);
  engine.frame();
  EXPECT_TRUE(indicator->markerOf(*right)->activeSelf());
  // Looking along the target's own direction from the origin puts it dead ahead.
  camera->transform().setRotation(math::lookRotation({100, 0, 10}));
  engine.frame();
  EXPECT_FALSE(indicator->markerOf(*right)->activeSelf());
}


TEST_F(TargetIndicatorTest, MarkersPointTheWayAndNeverCoverTheHud) {
  // A HUD like the game's: a timer at the top centre, a pause button in a corner, panels down
  // the right side, a joystick at the bottom left and a crosshair in the middle.
  GameObject* hud = engine.createObject("HUD", &indicator->gameObject().transform().parent()->gameObject());
  // The anchor is a fraction of the parent, y down, and the position an offset from it: "Fire"
  // hangs at (1280 - 110, 720 - 130) = (1170, 590).
  struct Widget {
    const char* name;
    Vec2 anchor, position, size;
  };
  const Widget widgets[] = {
      {"Timer", {0.5f, 0}, {0, 37}, {200, 50}},       {"Pause", {0, 0}, {60, 60}, {80, 80}},
      {"Targets", {1, 0}, {-130, 37}, {220, 50}},     {"Gun", {1, 0}, {-140, 186}, {240, 60}},
      {"Joystick", {0, 1}, {170, -170}, {260, 260}},  {"Fire", {1, 1}, {-110, -130}, {110, 110}},
      {"Crosshair", {0.5f, 0.5f}, {0, 0}, {24, 24}},
  };
  for (const Widget& w : widgets) {
    GameObject* o = engine.createObject(w.name, hud);
    o->addComponent<ui::UiRect>()->place(w.anchor, w.position, w.size);
    o->addComponent<ui::Image>();
  }
  GameObject* hidden = engine.createObject("Hidden", hud);  // switched off: nothing to avoid
  // At 1200 of 1280 units wide, this strip would block nearly the whole bottom edge if inactive
  // objects counted.
  hidden->addComponent<ui::UiRect>()->place({0.5f, 1}, {0, -40}, {1200, 80});
  hidden->addComponent<ui::Image>();
  hidden->setActive(false);
  indicator->keepClearOf = {hud};
  const Vec2 screen{1280, 720};
  const auto rectOf = [&](const GameObject& o) { return ui::UiLayout::locate(o, screen)->rect; };
  // Strict comparisons: rectangles that merely share an edge do not overlap.
  const auto overlap = [](const ui::ScreenRect& a, const ui::ScreenRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };

  // Targets all around the camera and above and below it.
  for (int i = 0; i < 72; ++i) {
    const float yaw = glm::radians(5.0f * static_cast<float>(i));
    for (float height : {-30.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 30.0f}) {
      SCOPED_TRACE("yaw " + std::to_string(5 * i) + ", height " + std::to_string(height));
      const Vec3 at{20 * std::sin(yaw), height, 20 * std::cos(yaw)};
      GameObject* t = target("T", at);
      indicator->track(*t, i % 2);
      engine.frame();
      GameObject* marker = indicator->markerOf(*t);
      // The place on the edge with no HUD considered, worked out for the same camera: at the
      // origin, unrotated (glm's Quat takes w first) and 60 degrees wide. No value means the
      // target is on screen, so the marker must be hidden.
      const auto edge = TargetIndicator::edgePosition({0, 0, 0}, Quat(1, 0, 0, 0), 60, screen, indicator->edgeMargin, at);
      ASSERT_EQ(marker->activeSelf(), edge.has_value());
      if (edge) {
        const ui::ScreenRect m = rectOf(*marker);
        EXPECT_TRUE(m.x >= 0 && m.y >= 0 && m.right() <= screen.x && m.bottom() <= screen.y) << "inside the screen";
        for (const Widget& w : widgets)
          EXPECT_FALSE(overlap(m, rectOf(*engine.world().find(std::string("Canvas/HUD/") + w.name)))) << "over " << w.name;
        // The chevron's tip faces the target's side of the screen, from where the marker is.
        const float turn = glm::radians(marker->getComponent<ui::Image>()->rotation());
        // At rotation 0 the tip points up, (0, -1) with y down; at 90 degrees it is (1, 0), to the
        // right.
        const Vec2 tip{std::sin(turn), -std::cos(turn)};
        // A dot product of 0.999 allows the tip to be about 2.6 degrees off.
        EXPECT_GT(glm::dot(tip, glm::normalize(*edge)), 0.999f);
        const Vec2 fromCentre = m.center() - screen * 0.5f;
        // The cross product divided by the length of edge is the marker's distance from the line
        // through the centre and edge. It may be half a unit at most, so a marker avoiding a
        // widget slides along that line and not sideways.
        EXPECT_NEAR(fromCentre.x * edge->y - fromCentre.y * edge->x, 0, 0.5f * glm::length(*edge))
            << "moved, if at all, along its own direction";
        EXPECT_EQ(marker->getComponent<ui::Image>()->sprite(), "marker_arrow");
      }
      indicator->untrack(*t);
      engine.destroy(t);
    }
  }
}

}  // namespace
