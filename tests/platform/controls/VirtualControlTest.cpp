#include "platform/controls/Controls.h"
#include "platform/ui/UiFixture.h"
#include "support/TempDir.h"

using namespace platform;
using namespace platform::ui;
using platform::controls::ControlMode;
using platform::controls::VirtualControl;
using testing_support::TempDir;

namespace {

// A joystick whose 200 x 200 area is centred on (200, 400) of the 800 x 600 screen: a
// radius of 100 pixels.
struct ControlFixture : testing_support::UiFixture {
  VirtualControl* stick = nullptr;
  // The box starts at (100, 300) and is 200 wide and high, which puts the centre at (200, 400).
  // With no radius set, half the box is the full travel.
  ControlFixture() {
    controls::registerControlTypes(engine.types());
    stick = box("Joystick", canvas(), {100, 300}, {200, 200})->addComponent<VirtualControl>();
  }
  Vec2 axes() const { return {stick->horizontal(), stick->vertical()}; }
};

// The small margin absorbs float rounding from scaling a diagonal back to length 1. A failure is
// reported at the lines in here, so some callers add a trace to tell their checks apart.
void expectAxes(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5);
  EXPECT_NEAR(got.y, want.y, 1e-5);
}

TEST(Joystick, ValuesFollowTheFingerWithinTheUnitDisc) {
  struct Case {
    Vec2 finger;
    Vec2 expected;
  };
  const std::vector<Case> cases = {
      {{200, 400}, {0, 0}},           // the centre
      {{200, 350}, {0, 0.5f}},        // half way up: up is positive
      {{250, 400}, {0.5f, 0}},
      {{200, 500}, {0, -1}},          // right at the edge, pulled back
      {{500, 400}, {1, 0}},           // far past the edge: held on the rim
      {{400, 200}, {0.70710678f, 0.70710678f}},
  };
  ControlFixture f;
  f.ui.pointerDown(1, {200, 400});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger.x);
    // The same finger stays down for all cases, and each position counts from the centre, not from
    // the last position. For (400, 200) the offset is 200 right and 200 up, twice the radius on
    // both axes, and is scaled to length 1: 0.7071 each.
    f.ui.pointerMove(1, c.finger);
    expectAxes(f.axes(), c.expected);
    EXPECT_LE(glm::length(f.axes()), 1.00001f);
  }
  EXPECT_TRUE(f.stick->isDragged());
  // Lifted far from the centre, so the zero that follows comes from letting go and not from the
  // finger's position.
  f.ui.pointerUp(1, {400, 200});
  expectAxes(f.axes(), {0, 0});
  EXPECT_FALSE(f.stick->isDragged());
}

// A joystick that keeps every set of values it sends to its axes.
struct RecordingStick : VirtualControl {
  std::vector<Vec2> sent;

 protected:
  void onAxesUpdated(Vec2 axes) override { sent.push_back(axes); }
};

TEST(Joystick, TellsWhenItSendsValuesButNotWhenItIsSwitchedOff) {
  testing_support::UiFixture f;
  controls::registerControlTypes(f.engine.types());
  auto* stick = f.box("Joystick", f.canvas(), {100, 300}, {200, 200})->addComponent<RecordingStick>();
  // Each of the seven calls from here to the second setKeyAxes() must send exactly one value.
  // Lifting the finger, release() and zero key axes each send the return to rest.
  f.ui.pointerDown(1, {200, 350});
  f.ui.pointerMove(1, {250, 400});
  f.ui.pointerUp(1, {250, 400});
  stick->hold(0, -1);
  stick->release();
  stick->setKeyAxes({1, 0});
  stick->setKeyAxes({0, 0});
  const std::vector<Vec2> expected{{0, 0.5f}, {0.5f, 0}, {0, 0}, {0, -1}, {0, 0}, {1, 0}, {0, 0}};
  ASSERT_EQ(stick->sent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) expectAxes(stick->sent[i], expected[i]);

  stick->sent.clear();
  // The knob is held away from rest so that switching off has something to reset. The clear that
  // follows drops the value sent by this hold().
  stick->hold(0, 1);
  stick->sent.clear();
  stick->setActivated(false);
  stick->gameObject().setActive(false);
  EXPECT_TRUE(stick->sent.empty()) << "switching off or hiding sends nothing";
}

TEST(Joystick, SwitchedOffItReadsZeroAndLetsTouchesThrough) {
  ControlFixture f;
  GameObject* under = f.imageBox("Under", f.engine.world().find("Canvas"), {0, 0}, {800, 600});
  // The panel covers the whole canvas. As first sibling it lies under the joystick, so it gets a
  // touch only when the joystick lets it through.
  under->transform().setAsFirstSibling();
  f.ui.pointerDown(1, {200, 300});
  ASSERT_EQ(f.ui.pressedBy(1), &f.stick->gameObject());
  expectAxes(f.axes(), {0, 1});

  // The finger is still down here. Its later move and lift must not bring the values back, and
  // hold() is ignored as well until the control is activated again.
  f.stick->setActivated(false);  // a sniper level takes the joystick away
  expectAxes(f.axes(), {0, 0});
  f.ui.pointerMove(1, {300, 400});
  expectAxes(f.axes(), {0, 0});
  f.ui.pointerUp(1, {300, 400});
  f.stick->hold(1, 0);
  expectAxes(f.axes(), {0, 0});
  EXPECT_EQ(f.ui.hitTest({200, 400}), under);
  EXPECT_TRUE(f.ui.buildDrawList().size() == 1u) << "only the panel under it is drawn";

  f.stick->setActivated(true);
  f.stick->hold(1, 0);
  expectAxes(f.axes(), {1, 0});
  // Disabling also switches the game object off. The value held just before is dropped, so
  // enabling it again does not resume the push.
  f.stick->disable();
  EXPECT_FALSE(f.stick->gameObject().activeSelf());
  EXPECT_FALSE(f.stick->isEnabled());
  expectAxes(f.axes(), {0, 0});
  f.stick->enable();
  {
    SCOPED_TRACE("it comes back at rest");
    expectAxes(f.axes(), {0, 0});
  }
}

TEST(Joystick, KeysScriptsAndFingersMoveTheSameKnob) {
  ControlFixture f;
  f.ui.keyDown("W");
  expectAxes(f.axes(), {0, 1});
  // Key names ignore case: "d" goes down here and is let go as "D" further on. Up and right
  // together give (1, 1), scaled to length 1.
  f.ui.keyDown("d");
  expectAxes(f.axes(), {0.70710678f, 0.70710678f});
  f.ui.keyDown("Down");  // up and down together cancel out
  expectAxes(f.axes(), {1, 0});
  f.ui.keyUp("Down");
  f.ui.keyUp("W");
  expectAxes(f.axes(), {1, 0});

  // A finger takes over from the keys, and hands back to them when it lifts.
  f.ui.pointerDown(1, {150, 400});
  expectAxes(f.axes(), {-0.5f, 0});
  f.ui.pointerUp(1, {150, 400});
  expectAxes(f.axes(), {1, 0});
  f.ui.keyUp("D");
  expectAxes(f.axes(), {0, 0});

  // The draw list shows the knob where the state is.
  f.stick->hold(0, -0.5f);
  // The box has no image of its own, so the knob is the only item. Half the 100 pixel travel
  // downwards moves its centre from y 400 to 450.
  const auto items = f.ui.buildDrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].source, f.stick);
  EXPECT_EQ(items[0].rect.center(), Vec2(200, 450));
  // An empty string means success; otherwise the text says why the joystick could not be held.
  // Values beyond the unit disc are scaled, so (3, 4) with length 5 becomes (0.6, 0.8).
  EXPECT_EQ(controls::holdJoystick(f.engine.world(), 0, 0), "");
  expectAxes(f.axes(), {0, 0});
  EXPECT_EQ(controls::holdJoystick(f.engine.world(), 3, 4), "");
  expectAxes(f.axes(), {0.6f, 0.8f});

  // Keys reach the knob only as a finger could: not through a panel over it.
  controls::holdJoystick(f.engine.world(), 0, 0);
  // Added after the joystick, so it lies on top and covers it. The knob was put to rest first, so
  // that a key getting through would show.
  f.imageBox("Pause", f.engine.world().find("Canvas"), {0, 0}, {800, 600});
  f.ui.keyDown("A");
  expectAxes(f.axes(), {0, 0});
  f.ui.keyUp("A");

  f.stick->disable();
  EXPECT_EQ(controls::holdJoystick(f.engine.world(), 1, 0), "the joystick is switched off");
  f.engine.destroy(&f.stick->gameObject());
  // A frame runs after destroy() before the joystick is looked up again.
  f.engine.frame();
  EXPECT_EQ(controls::holdJoystick(f.engine.world(), 1, 0), "there is no joystick");
}

TEST(TouchPad, GivesTheFingersMovementForTheFrameWhileDragged) {
  ControlFixture f;
  f.stick->setMode(ControlMode::TouchPad);
  f.stick->setSensitivity(0.5f);
  f.ui.setScreenSize({1600, 1200});  // two pixels per canvas unit
  f.ui.pointerDown(1, {400, 800});
  EXPECT_TRUE(f.stick->isDragged());
  expectAxes(f.axes(), {0, 0});
  f.ui.pointerMove(1, {420, 800});
  f.ui.pointerMove(1, {440, 780});  // 40 right and 20 up this frame: 20 and 10 units
  expectAxes(f.axes(), {10, 5});
  f.engine.frame();
  {
    SCOPED_TRACE("still held, but it did not move this frame");
    expectAxes(f.axes(), {0, 0});
  }
  EXPECT_TRUE(f.stick->isDragged());
  f.ui.pointerMove(1, {430, 800});
  expectAxes(f.axes(), {-2.5f, -5});
  f.ui.pointerUp(1, {420, 800});
  {
    SCOPED_TRACE("lifted, with the frame's movement and the last stretch still to be read");
    expectAxes(f.axes(), {-5, -5});
    EXPECT_TRUE(f.stick->isDragged());
  }
  f.engine.frame();
  expectAxes(f.axes(), {0, 0});
  EXPECT_FALSE(f.stick->isDragged());
  f.ui.keyDown("W");
  {
    SCOPED_TRACE("the keys move only a joystick");
    expectAxes(f.axes(), {0, 0});
  }
  f.stick->hold(0.3f, -0.2f);
  f.engine.runFrames(2);
  expectAxes(f.axes(), {0.3f, -0.2f});
}

// A mouse reporting every 8 ms drags 1 pixel a report, 12 reports, and lets go at once (as a
// quick flick, or xdotool, does): read once a frame, as the look does, the drag sums to the
// same 12 pixels at every frame rate, whether it spans many frames or sits inside one.
struct FrameRate : ::testing::TestWithParam<double> {};

TEST_P(FrameRate, TheSameDragGivesTheSameMovement) {
  ControlFixture f;
  f.stick->setMode(ControlMode::TouchPad);
  f.stick->setSensitivity(1);
  constexpr double kReport = 0.008;
  constexpr int kReports = 12;
  const double frame = 1 / GetParam();
  double now = 0, sum = 0;
  int next = 0;  // the next report: 0 presses, 1..12 move, 13 lifts
  while (next <= kReports + 1) {
    now += frame;
    // The lift comes with the last report.
    for (; next <= kReports + 1 && std::min(next, kReports) * kReport <= now; ++next) {
      const Vec2 at{150 + std::min(next, kReports), 400};
      if (next == 0)
        f.ui.pointerDown(1, at);
      else if (next <= kReports)
        f.ui.pointerMove(1, at);
      else
        f.ui.pointerUp(1, at);
    }
    if (f.stick->isDragged()) sum += f.axes().x;
    f.engine.frame();
  }
  EXPECT_NEAR(sum, kReports, 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Fps, FrameRate, ::testing::Values(5.0, 15.0, 30.0, 60.0, 144.0, 240.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "fps"; });

TEST(VirtualControlScene, LoadsFromASceneFile) {
  TempDir dir;
  // An anchor y of 1 is the bottom edge: 600 - 40 = 560 is the base's lower side and 160 above it
  // is 400. The pad spans its anchors exactly, the right half of the screen.
  dir.write("scenes/Hud.json", R"({ "objects": [ { "name": "Canvas",
      "components": [ { "type": "Canvas", "referenceResolution": [800, 600] } ],
      "children": [
        { "name": "Joystick", "components": [
            { "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
              "anchoredPosition": [40, -40], "sizeDelta": [160, 160] },
            { "type": "Image", "sprite": "stick_base" },
            { "type": "VirtualControl", "mode": "Joystick", "radius": 40, "knobSize": 50,
              "knobSprite": "stick_knob", "upKeys": ["I"], "downKeys": ["K"], "leftKeys": ["J"],
              "rightKeys": ["L"] } ] },
        { "name": "LookPad", "components": [
            { "type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "VirtualControl", "mode": "TouchPad", "sensitivity": 0.25 } ] } ] } ] })");
  EngineConfig cfg;
  cfg.assetDirectory = dir.str();
  Engine engine(cfg);
  UiSystem ui(engine);
  ui.setScreenSize({800, 600});
  registerUiTypes(engine.types());
  // Both sets of types are registered before the load, because the scene names its components by
  // type.
  controls::registerControlTypes(engine.types());
  engine.scenes().setBuildList({{"Hud", "Hud.json"}});
  engine.scenes().loadNow(0);

  auto* stick = engine.world().find("Canvas/Joystick")->getComponent<VirtualControl>();
  auto* pad = engine.world().find("Canvas/LookPad")->getComponent<VirtualControl>();
  EXPECT_EQ(pad->mode(), ControlMode::TouchPad);
  // Base at (40, 400)..(200, 560), centre (120, 480); the knob travels 40 units.
  ui.pointerDown(1, {120, 460});
  // The radius of 40 from the file applies, not half the base's size: 20 pixels above the centre
  // is half the travel.
  expectAxes(stick->axes(), {0, 0.5f});
  ui.keyDown("W");  // not this joystick's key any more
  ui.keyDown("L");
  ui.pointerUp(1, {120, 460});
  expectAxes(stick->axes(), {1, 0});
  const auto items = ui.buildDrawList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].sprite, "stick_base");
  EXPECT_EQ(items[1].sprite, "stick_knob");
  // The knob rests 40 right of the centre, at (160, 480), and half its size of 50 is taken off
  // each way. The pad draws nothing.
  EXPECT_EQ(items[1].rect, (ScreenRect{135, 455, 50, 50}));

  // One thumb on the stick and one on the pad, at once.
  ui.pointerDown(2, {600, 300});
  // Each pointer id stays with the control it pressed. The pad turns 40 units into 40 * 0.25 = 10,
  // while the third finger, 40 below the stick's centre, gives full down.
  ui.pointerMove(2, {640, 300});
  ui.pointerDown(3, {120, 520});
  expectAxes(pad->axes(), {10, 0});
  expectAxes(stick->axes(), {0, -1});
}

}  // namespace
