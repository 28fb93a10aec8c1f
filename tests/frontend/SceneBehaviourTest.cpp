// The small scene behaviours on objects built in code: per-frame rotors against per-second
// turns, the slow-motion key and its recovery, timed removal, the touch-pad hand-over, the
// weather switches, the teleport pads and the earlier menu's coins and weapon list.
#include <cmath>

#include "FrontendFixture.h"
#include "frontend/APETeleport.h"
#include "frontend/DragHandeler.h"
#include "frontend/PlayerSelectionManger.h"
#include "frontend/SelectGun.h"
#include "frontend/StartPanel.h"
#include "frontend/WeaponSelection.h"
#include "frontend/HelicopterWingsRotation.h"
#include "frontend/Rotate.h"
#include "frontend/RotateCameraOnTouch.h"
#include "frontend/TimeManager.h"
#include "frontend/WeatherChanger.h"
#include "frontend/destroyedTimer.h"
#include "platform/controls/VirtualControl.h"
#include "platform/fps/LookControl.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

using namespace platform;
using testing_support::FrontendEngine;

namespace {

// How far a rotation has turned an axis that is at right angles to the turn, in (-180, 180].
float turnedAbout(const Quat& q, const Vec3& axis, const Vec3& probe) {
  // With a unit axis and a probe at right angles to it, the cross product along the axis is the
  // sine and the dot product the cosine, so atan2 keeps the sign of the turn. A quarter turn about
  // z takes (1, 0, 0) to (0, 1, 0): s = 1, c = 0, giving 90.
  const Vec3 moved = q * probe;
  const float s = glm::dot(glm::cross(probe, moved), axis), c = glm::dot(probe, moved);
  return glm::degrees(std::atan2(s, c));
}

}  // namespace

TEST(HelicopterWingsRotation, TurnsAFixedStepPerFrameSoTheRotorFollowsTheFrameRate) {
  // 100 degrees a frame: 3000 a second at 30 frames per second, 6000 at 60 (120 and 240
  // degrees past whole turns).
  for (const auto& [fps, afterOneSecond] : {std::pair{30.0, 120.0f}, std::pair{60.0, -120.0f}}) {
    FrontendEngine f(fps);
    GameObject* heli = f.engine.createObject("Heli");
    GameObject* main = f.engine.createObject("Main", heli);
    GameObject* tail = f.engine.createObject("Tail", heli);
    auto* rotors = heli->addComponent<HelicopterWingsRotation>();
    rotors->HeliCopterWing1 = main;
    rotors->HeliCopterWing2 = tail;
    f.engine.frame();  // starts the component: the first turn
    EXPECT_NEAR(turnedAbout(main->transform().localRotation(), {0, 0, 1}, {1, 0, 0}), 100, 1e-3) << fps;
    // The tail rotor turns about x, so its probe is y: a probe lying along the axis would not move
    // and would show no angle.
    EXPECT_NEAR(turnedAbout(tail->transform().localRotation(), {1, 0, 0}, {0, 1, 0}), 100, 1e-3) << fps;
    // One frame has already run, so 29 more at 30 frames per second make exactly 30 turns of 100
    // degrees.
    f.engine.runFrames(static_cast<int>(fps) - 1);
    // The expected -120 at 60 frames per second is the 240 degrees past whole turns, folded into
    // the range that turnedAbout returns. The tolerance is wider than after one frame because
    // rounding adds up over many rotations.
    EXPECT_NEAR(turnedAbout(main->transform().localRotation(), {0, 0, 1}, {1, 0, 0}), afterOneSecond, 1e-2) << fps;
  }
}

// The yaw may miss by one frame's share of the turn, 100 / 30 + 0.01 or about 3.34 degrees at 30
// frames per second and about 0.70 at 144. A fixed step tuned for 60 frames would give about 50
// degrees at 30 and 240 at 144, far outside both.
TEST(Rotate, TurnsAHundredDegreesASecondWhateverTheFrameRateKeepingItsTilt) {
  for (double fps : {30.0, 60.0, 144.0}) {
    FrontendEngine f(fps);
    GameObject* o = f.engine.createObject("Pickup");
    o->transform().setEulerAngles({20, 0, 0});
    o->addComponent<Rotate>();
    f.engine.runSeconds(1.0);
    const Vec3 e = o->transform().eulerAngles();
    // One second of frames: the first frame's turn and the last's share the second.
    EXPECT_NEAR(e.y, 100, 100 / fps + 0.01) << fps;
    EXPECT_NEAR(e.x, 20, 1e-3) << fps;
  }
}

TEST(TimeManager, SpaceSlowsTimeAndTheScaleClimbsBackWithinTheSlowdownLength) {
  FrontendEngine f;
  f.engine.createObject("Time")->addComponent<TimeManager>();
  f.engine.frame();
  // A pause set by another part (time scale 0) rises back to 1 within 2 s of real time.
  f.engine.time().timeScale = 0;
  // The climb has to run on real time: at scale 0 scaled time stands still and the scale could
  // never leave 0. One of the two seconds brings it halfway, to 0.5.
  f.engine.runSeconds(1.0);
  EXPECT_NEAR(f.engine.time().timeScale, 0.5f, 0.02f);
  // This passes the two-second mark by 0.05 s. Without a cap at 1 the scale would reach about
  // 1.025, which the exact comparison would catch.
  f.engine.runSeconds(1.05);
  EXPECT_EQ(f.engine.time().timeScale, 1.0f);
  // Holding Space: a quarter speed and a physics step to match, kept after the release.
  f.ui.keyDown("Space");
  f.engine.frame();
  EXPECT_EQ(f.engine.time().timeScale, 0.25f);
  EXPECT_FLOAT_EQ(f.engine.time().fixedDeltaTime, 0.005f);
  f.ui.keyUp("Space");
  // From 0.25 there is 0.75 left to climb at 0.5 a second, which takes 1.5 s, so two seconds are
  // enough.
  f.engine.runSeconds(2.0);
  EXPECT_EQ(f.engine.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(f.engine.time().fixedDeltaTime, 0.005f);
}

TEST(destroyedTimer, RemovesItsObjectTwoSecondsAfterItStarts) {
  FrontendEngine f;
  // Time passes before the object exists, so a delay counted from the engine's start instead of
  // the component's would end after 1.5 s more and fail the first check below.
  f.engine.runSeconds(0.5);
  // The Ref turns false once its object is destroyed; a plain pointer would dangle and could not
  // be tested.
  Ref<GameObject> o = f.engine.createObject("Shell");
  o->addComponent<destroyedTimer>();
  f.engine.runSeconds(1.9);
  EXPECT_TRUE(o);
  f.engine.runSeconds(0.2);
  EXPECT_FALSE(o);
}

TEST(DragHandeler, ADisabledTouchPadChangesNothingNotEvenTheAimingPermission) {
  FrontendEngine f;
  GameObject* pad = f.engine.createObject("Pad");
  auto* control = pad->addComponent<controls::VirtualControl>();
  auto* look = f.engine.createObject("Player")->addComponent<fps::LookControl>();
  auto* drag = f.engine.createObject("Drag")->addComponent<DragHandeler>();
  drag->touchPad = control;
  drag->MouseLook = look;
  f.engine.frame();
  EXPECT_FALSE(look->aimingAllowed);  // an enabled pad that is not dragged forbids aiming
  // These two values differ from what the component left behind, so a single write from it while
  // the pad is disabled would show.
  look->aimingAllowed = true;
  drag->PointerPosition = {3, 4};
  control->setEnabled(false);
  f.engine.runFrames(3);
  EXPECT_TRUE(look->aimingAllowed);
  EXPECT_EQ(drag->PointerPosition, Vec2(3, 4));
}

TEST(RotateCameraOnTouch, AFingerTurnsFromWhereItBeganLogsEveryFrameItRestsAndStaysOneTouch) {
  FrontendEngine f;
  GameObject* cam = f.engine.createObject("Camera");
  auto* turn = cam->addComponent<RotateCameraOnTouch>();
  f.engine.frame();
  const auto lines = [&](const std::string& prefix) {
    int n = 0;
    for (const std::string& l : f.engine.log().lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  };
  const float width = f.ui.screenSize().x;
  // The touch begins at x 200: remembered where it began, nothing turned yet.
  f.ui.pointerDown(1, {200, 300});
  f.engine.frame();
  EXPECT_EQ(turn->FirstPoint, Vec3(200, 300, 0));
  EXPECT_EQ(lines("zvalue "), 1);
  EXPECT_EQ(lines("touch1"), 0);
  // A quarter of the screen to the right: 45 degrees, the points are where the finger is.
  f.ui.pointerMove(1, {200 + width / 4, 310});
  f.engine.frame();
  EXPECT_NEAR(turn->xAngle, 45, 1e-3);
  EXPECT_EQ(turn->SecondPoint, Vec3(200 + width / 4, 310, 0));
  EXPECT_EQ(turn->ThirdPoint, turn->SecondPoint);
  EXPECT_EQ(lines("touch1"), 1);
  // Resting three frames: still the same touch, logged every frame, nothing turns.
  f.engine.runFrames(3);
  EXPECT_EQ(lines("zvalue "), 5);
  EXPECT_EQ(lines("touch1"), 1);
  EXPECT_TRUE(f.engine.log().contains("zvalue 45"));
  EXPECT_EQ(turn->FirstPoint, Vec3(200, 300, 0));
  // Moving on from the rest counts from where the touch began, not from the rest.
  f.ui.pointerMove(1, {200 + width / 2, 310});
  f.engine.frame();
  EXPECT_NEAR(turn->xAngle, 90, 1e-3);
  // Lifted: no more lines; the next touch turns on from the angle reached.
  f.ui.pointerUp(1, {200 + width / 2, 310});
  f.engine.runFrames(2);
  EXPECT_EQ(lines("zvalue "), 6);
  f.ui.pointerDown(2, {600, 100});
  f.engine.frame();
  f.ui.pointerMove(2, {600 - width / 4, 100});
  f.engine.frame();
  EXPECT_NEAR(turn->xAngle, 45, 1e-3);
  EXPECT_NEAR(turnedAbout(cam->transform().rotation(), {0, 1, 0}, {0, 0, 1}), 45, 1e-2);
  // A finger on a control is no touch of the scene.
  f.ui.pointerUp(2, {600 - width / 4, 100});
  GameObject* canvas = f.engine.createObject("Canvas");
  canvas->addComponent<ui::Canvas>();
  GameObject* button = f.engine.createObject("Button", canvas);
  button->addComponent<ui::UiRect>();
  button->addComponent<ui::Image>();
  f.engine.frame();
  const int before = lines("zvalue ");
  const auto rect = f.ui.rectOf(*button);
  ASSERT_TRUE(rect);
  EXPECT_TRUE(f.ui.pointerDown(3, rect->center()));
  f.engine.frame();
  f.ui.pointerMove(3, rect->center() + Vec2(5, 0));
  f.engine.frame();
  EXPECT_EQ(lines("zvalue "), before);
}

TEST(WeatherChanger, EachButtonShowsOnlyItsEffectAndTheFourthIsNeverSwitched) {
  FrontendEngine f;
  auto* weather = f.engine.createObject("Weather")->addComponent<WeatherChanger>();
  GameObject* e[4];
  for (int i = 0; i < 4; ++i) {
    e[i] = f.engine.createObject("Effect " + std::to_string(i + 1));
    // The fourth effect starts shown and the others hidden, so any switching of the fourth would
    // be visible in the last column of every case.
    e[i]->setActive(i == 3);
  }
  weather->effect1 = e[0];
  weather->effect2 = e[1];
  weather->effect3 = e[2];
  weather->effect4 = e[3];
  const auto shown = [&] {
    return std::vector<bool>{e[0]->activeSelf(), e[1]->activeSelf(), e[2]->activeSelf(), e[3]->activeSelf()};
  };
  // The cases run in order on the same objects, each starting from the state the previous one
  // left. Rain comes again at the end to show that an effect hidden by later buttons can return.
  const std::vector<std::pair<std::string, std::vector<bool>>> cases{
      {"Rain", {true, false, false, true}},      {"Snow", {false, true, false, true}},
      {"SandStorm", {false, false, true, true}}, {"PolarLights", {false, false, false, true}},
      {"Rain", {true, false, false, true}}};
  for (const auto& [button, expected] : cases) {
    // The message carries the button's name and reaches the method of that name on the component.
    f.engine.sendMessage(weather->gameObject(), button);
    EXPECT_EQ(shown(), expected) << button;
  }
}

TEST(APETeleport, SendsWhatEntersTwoMetresAboveEveryPadOfItsTargetAndNowhereForANegativeTarget) {
  FrontendEngine f;
  const auto pad = [&](const std::string& name, Vec3 at, int id, int target) {
    GameObject* o = f.engine.createObject(name);
    o->setTag("TeleportObj");
    o->transform().setPosition(at);
    auto* t = o->addComponent<APETeleport>();
    t->teleportID = id;
    t->targetID = target;
    return t;
  };
  APETeleport* entry = pad("Entry", {0, 0, 0}, 1, 2);
  pad("Exit", {40, 0, 10}, 2, -1);
  APETeleport* dead = pad("Dead End", {-5, 0, 0}, 3, -1);
  GameObject* walker = f.engine.createObject("Walker");
  auto* feet = walker->addComponent<SphereCollider>();
  f.engine.frame();
  // The trigger is called directly, so no physics contact is needed. The pad with id 2 stands at
  // (40, 0, 10), and two metres up gives (40, 2, 10); the object that moves is the collider's
  // owner.
  entry->onTriggerEnter(*feet);
  EXPECT_EQ(walker->transform().position(), Vec3(40, 2, 10));
  // The walker still stands at the exit, so an unchanged position proves that a target of -1 moves
  // nothing.
  dead->onTriggerEnter(*feet);
  EXPECT_EQ(walker->transform().position(), Vec3(40, 2, 10));
}

TEST(EarlierMenu, CoinsBuyCharactersOnlyAboveTheirPriceAndGunsAreSelectedByNumber) {
  FrontendEngine f;
  GameObject* menu = f.engine.createObject("Menu");
  menu->addComponent<StartPanel>();
  auto* players = menu->addComponent<PlayerSelectionManger>();
  auto* select = menu->addComponent<SelectGun>();
  f.engine.frame();
  EXPECT_TRUE(f.engine.log().contains("load start"));
  EXPECT_EQ(f.store().get(Vennik::keys::highScoreCoin), 5000);
  // The refusal has to come before the other purchase: with only 3000 left, it would no longer
  // test the case where price and balance are equal.
  players->BuyButtonP2();  // 5000 is not more than 5000
  EXPECT_EQ(f.store().get(Vennik::keys::unlockPlayerNum), 0);
  players->BuyButtonP1();
  EXPECT_EQ(f.store().get(Vennik::keys::unlockPlayerNum), 1);
  EXPECT_EQ(f.store().get(Vennik::keys::highScoreCoin), 3000);
  select->SelectGunButton(3);
  EXPECT_EQ(f.store().get(Vennik::keys::Gun3), 1);
  EXPECT_TRUE(f.engine.log().contains("gun3 is selected"));
}

TEST(EarlierMenu, WeaponSelectionShowsOnlyTheGunAtItsPositionBetweenTheEnds) {
  FrontendEngine f;
  auto* selection = f.engine.createObject("Selection")->addComponent<WeaponSelection>();
  // The guns are added before the first frame, so the list is complete when the component starts.
  for (int i = 0; i < 3; ++i) selection->guns.push_back(f.engine.createObject("Gun " + std::to_string(i)));
  f.engine.frame();
  const auto shown = [&] {
    std::string s;
    for (auto& g : selection->guns) s += g->activeSelf() ? "x" : ".";
    return s;
  };
  selection->UpMoveButton();
  EXPECT_EQ(shown(), ".x.");
  selection->UpMoveButton();
  selection->UpMoveButton();  // no further than the last gun
  EXPECT_EQ(shown(), "..x");
  EXPECT_EQ(selection->counterTodo, 2);
  // From position 2 the presses give 1, 0 and 0 again; without a lower stop the counter would end
  // at -1.
  selection->DownMoveButton();
  selection->DownMoveButton();
  selection->DownMoveButton();
  EXPECT_EQ(shown(), "x..");
  EXPECT_EQ(selection->counterTodo, 0);
}
