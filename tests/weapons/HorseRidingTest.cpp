// Riding the horse in level 7 as shipped: the ride volume shows the ride button, mounting
// moves the first-person rig onto the horse and swaps the HUDs and cameras, the riding
// joystick's values become the animator's four steering flags, the horse goes where those
// flags would carry it (and not through the valley's slopes), and the dismount undoes it all
// at the horse's side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/ShippedGameplay.h"

#include "platform/anim/Animator.h"
#include "platform/render/components/Camera.h"
#include "platform/ui/UiSystem.h"
#include "weapons/HorseController.h"
#include "weapons/HorseJoystick.h"
#include "weapons/HorseMotion.h"

using namespace platform;

namespace {

// Levels are numbered from zero here, so 6 loads the scene's "Level 7".
constexpr int kHorseLevel = 6;

// The fixture looks objects up afresh on each call instead of keeping pointers, because mounting
// moves the rig to other parents. Most tests call the controller and joystick directly; the one
// with a finger goes through `ui`.
struct HorseRiding : testing_support::ShippedGameplay {
  ui::UiSystem ui{engine};  // fingers and the mouse on the HUD, 1280 x 720
  void SetUp() override {
    // The flag is static and outlives a level. It is set before the load so that the load itself
    // has to clear it, which the first check of AFingerOnTheRidingHudRidesAndGetsOff relies on.
    HorseController::horseSelect = true;  // as a ride cut short by a restart would leave it
    loadGameplay(kHorseLevel);
  }

  // A path from a scene root, inactive objects included.
  GameObject* at(const std::string& path) {
    // Without a slash the whole path is the root's name, since substr(0, npos) takes the full
    // string.
    const size_t slash = path.find('/');
    for (GameObject* r : engine.world().rootObjects()) {
      if (r->name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return r;
      // A miss here goes on to the next root, so several roots of the same name are each tried
      // before null is returned.
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }
  GameObject& object(const std::string& path) {
    GameObject* o = at(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  HorseController& controller() { return *object("Level 7/Horse Controller").getComponent<HorseController>(); }
  HorseJoystick& joystick() { return *object("Canvas/HorseControls/Joystick").getComponent<HorseJoystick>(); }
  Animator& animator() { return *object("Level 7/Horse/Model").getComponent<Animator>(); }
  GameObject& horse() { return object("Level 7/Horse"); }
  // The body, by its own name wherever the rig is held, shown or not.
  GameObject& player() {
    Transform* t = findBelowUniqueName(engine.world().rootTransforms(), "Player", false);
    EXPECT_NE(t, nullptr);
    return t->gameObject();
  }
  // A dismount sets this to 1. It falls back to 0 when the joystick's next steer uses itself up on
  // clearing the flags.
  int stopRide() { return Vennik::Store::of(engine).get(Vennik::keys::StopRide); }

  // The order Run, Back, TurnRight, TurnLeft is what every literal list in the tests below is
  // written in.
  std::vector<bool> flags() {
    Animator& a = animator();
    return {a.GetBool("Run"), a.GetBool("Back"), a.GetBool("TurnRight"), a.GetBool("TurnLeft")};
  }
  void seconds(double s) { engine.runSeconds(s); }
  void walkToTheHorse() {
    // He is put 1.6 to the horse's side in one jump; the frames after it give the ride volume time
    // to notice him.
    player().transform().setPosition(horse().transform().position() + Vec3(-1.6f, 0, 0));
    engine.runFrames(3);
  }
  // Calls what the ride button leads to without touching the HUD, so tests that use it don't
  // depend on panels or taps.
  void mount() {
    walkToTheHorse();
    controller().HorseControlsEnable();
    engine.runFrames(1);
  }
};

TEST_F(HorseRiding, TheRideVolumeShowsTheRideButtonAndOnlyTheHorseLevelHasOne) {
  EXPECT_FALSE(object("Canvas/HUD/Ride").activeSelf());
  walkToTheHorse();
  EXPECT_TRUE(object("Canvas/HUD/Ride").activeSelf());
  player().transform().setPosition(horse().transform().position() + Vec3(-8, 0, 0));
  engine.runFrames(3);
  EXPECT_FALSE(object("Canvas/HUD/Ride").activeSelf());

  // Every ride volume of the scene, inactive levels included, is the horse level's.
  std::vector<GameObject*> open;
  // A depth-first walk with its own stack, starting at every root. It reads children directly, so
  // inactive branches are visited too.
  for (GameObject* r : engine.world().rootObjects()) open.push_back(r);
  int volumes = 0;
  while (!open.empty()) {
    GameObject* o = open.back();
    open.pop_back();
    if (o->compareTag("Ride")) {
      ++volumes;
      // rfind with position 0 can only match at the start, so a result of 0 means the path begins
      // with "Level 7/".
      EXPECT_EQ(o->path().rfind("Level 7/", 0), 0u) << o->path();
    }
    for (Transform* c : o->transform().children()) open.push_back(&c->gameObject());
  }
  // Without this count the walk would also pass on a scene that had no ride volume at all.
  EXPECT_EQ(volumes, 1);
}

TEST_F(HorseRiding, AFingerOnTheRidingHudRidesAndGetsOff) {
  EXPECT_FALSE(HorseController::horseSelect) << "a level starts on foot";
  ASSERT_EQ(ui.tap(object("Canvas/ObjectivePanel/Close")), "");
  walkToTheHorse();
  ASSERT_EQ(ui.tap(object("Canvas/HUD/Ride")), "");
  engine.runFrames(1);
  ASSERT_TRUE(HorseController::horseSelect);
  const auto knob = ui.rectOf(object("Canvas/HorseControls/Joystick"));
  ASSERT_TRUE(knob);
  const Vec2 centre = knob->center();
  // The same pointer id, 7, runs through down, move and up, which makes them one finger's drag.
  ui.pointerDown(7, centre);
  // Screen y grows downwards, so -60 is a push up and sets Run.
  ui.pointerMove(7, centre + Vec2(0, -60));  // up the screen
  engine.runFrames(1);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, false, false}));
  // Offsets are taken from the knob's centre, not from the last position: the finger is still 60
  // up and now 80 to the right, so Run stays and TurnRight joins it.
  ui.pointerMove(7, centre + Vec2(80, -60));
  engine.runFrames(1);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));
  // The horse starts out facing +z, so z is the measure of its way forward even while it begins to
  // turn.
  const float z = horse().transform().position().z;
  seconds(1);
  EXPECT_GT(horse().transform().position().z, z + 2);
  ui.pointerUp(7, centre + Vec2(80, -60));
  engine.runFrames(1);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  ASSERT_EQ(ui.tap(object("Canvas/HorseControls/Dismount")), "");
  engine.runFrames(1);
  EXPECT_FALSE(HorseController::horseSelect);
  EXPECT_TRUE(player().activeInHierarchy());
}

TEST_F(HorseRiding, MountingPutsTheRigOnTheHorseAndSwapsTheControls) {
  mount();
  // Each part of the rig must be the single child of its own holder and be switched off itself,
  // not merely hidden by a parent.
  for (const auto& [name, holder] : std::vector<std::pair<std::string, std::string>>{
           {"FPS Camera", "CameraHolder"}, {"FPS Player", "PlayerHolder"}, {"FPS Weapons", "WeaponsHolder"}}) {
    GameObject& h = object("Level 7/Horse/Seat/" + holder);
    ASSERT_EQ(h.transform().childCount(), 1) << holder;
    EXPECT_EQ(h.transform().child(0)->gameObject().name(), name);
    EXPECT_FALSE(h.transform().child(0)->gameObject().activeSelf()) << name;
  }
  EXPECT_FALSE(player().activeInHierarchy());
  EXPECT_FALSE(object("Canvas/HUD").activeSelf());
  // The button's own flag is checked because the hidden HUD above it would mask one left on, and
  // it would then reappear with the HUD at the dismount.
  EXPECT_FALSE(object("Canvas/HUD/Ride").activeSelf());
  for (const char* shown : {"Level 7/Horse/Model/Rider", "Level 7/Horse Camera", "Canvas/HorseControls", "Canvas/HorseJump"})
    EXPECT_TRUE(object(shown).activeSelf()) << shown;
  EXPECT_TRUE(HorseController::horseSelect);
  Camera* view = Camera::main(engine.world());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject().path(), "Level 7/Horse Camera");
}

TEST_F(HorseRiding, DismountingSetsTheCommandoDownBesideTheHorseWithHisHudBack) {
  mount();
  // hold keeps steering frame after frame until release, whereas steer, used further down, applies
  // one pair of values at once.
  joystick().hold(0, 1);
  seconds(2);
  joystick().release();
  seconds(1);
  // The point is a child of the horse and moves with it, so it is read just before getting off,
  // after a second for the horse to slow down.
  const Vec3 dismountAt = object("Level 7/Horse/PlayerPosition").transform().position();
  controller().HorseControlsDisable();
  EXPECT_EQ(stopRide(), 1);
  EXPECT_FALSE(HorseController::horseSelect);
  EXPECT_FALSE(object("Level 7/Horse/Model/Rider").activeSelf());
  EXPECT_TRUE(player().activeInHierarchy());
  EXPECT_NEAR(glm::distance(player().transform().position(), dismountAt), 0, 1e-3f);
  EXPECT_TRUE(object("Canvas/HUD").activeSelf());
  for (const char* hidden : {"Level 7/Horse Camera", "Canvas/HorseControls", "Canvas/HorseJump"})
    EXPECT_FALSE(object(hidden).activeSelf()) << hidden;
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  // The old paths still lead to the rig, wherever it is held.
  EXPECT_NE(engine.world().find("Player/Main Camera/Weapons/Pistol"), nullptr);
  EXPECT_EQ(Camera::main(engine.world())->gameObject().name(), "Main Camera");
  // The look hint runs for three seconds.
  auto* hint = object("Canvas/HUD/LookHint").getComponent<Animator>();
  EXPECT_TRUE(hint->enabled());
  seconds(3.1);
  EXPECT_FALSE(hint->enabled());
  // He walks off from where he was set down, and the rig goes with him.
  player().transform().setPosition(dismountAt + Vec3(-3, 0, 0));
  engine.runFrames(2);
  // The rig stays under the horse's seat after the dismount, which is why this path still finds
  // it. Its world position must nevertheless follow the player's 3 m step away.
  EXPECT_NEAR(glm::distance(object("Level 7/Horse/Seat/PlayerHolder/FPS Player").transform().position(),
                            dismountAt + Vec3(-3, 0, 0)), 0, 1e-3f);
}

TEST_F(HorseRiding, GettingOffAtAGallopLeavesTheCommandoWhereHeWasSetDown) {
  mount();
  joystick().hold(0, 1);
  seconds(2);
  // Guards the premise: at a slower pace the checks below would say little about getting off at
  // full speed.
  ASSERT_GT(horse().getComponent<HorseMotion>()->speed, 8.0f) << "at a gallop";
  const Vec3 dismountAt = object("Level 7/Horse/PlayerPosition").transform().position();
  // The joystick is still held at the dismount and for one frame after it. Neither that input nor
  // the speed left over may carry the horse on, or its PlayerPosition would drift from the point
  // read above.
  controller().HorseControlsDisable();
  engine.runFrames(1);
  joystick().release();
  seconds(2);
  EXPECT_NEAR(glm::distance(player().transform().position(), dismountAt), 0, 0.01f);
  EXPECT_NEAR(glm::distance(object("Level 7/Horse/PlayerPosition").transform().position(), dismountAt), 0, 0.01f)
      << "the horse stands where he left it";
  // Back in the saddle, it gallops again.
  walkToTheHorse();
  controller().HorseControlsEnable();
  joystick().hold(0, 1);
  // One second from a standstill has to be enough to pass 8 again, so stopping the horse at the
  // dismount must not leave it unable to move.
  seconds(1);
  EXPECT_GT(horse().getComponent<HorseMotion>()->speed, 8.0f);
}

// HorseControlsDisable does not depend on a ride under way: he is still placed at the horse's side
// and StopRide is still set.
TEST_F(HorseRiding, DismountingWithoutMountingStillSetsTheCommandoDown) {
  const Vec3 dismountAt = object("Level 7/Horse/PlayerPosition").transform().position();
  controller().HorseControlsDisable();
  EXPECT_TRUE(player().activeInHierarchy());
  EXPECT_NEAR(glm::distance(player().transform().position(), dismountAt), 0, 1e-3f);
  EXPECT_EQ(stopRide(), 1);
}

struct SteeringCase {
  const char* name;
  std::vector<std::pair<float, float>> drags;  // (h, v) in order; (0, 0) is the release
  std::vector<bool> flags;                     // Run, Back, TurnRight, TurnLeft afterwards
};

TEST_F(HorseRiding, TheJoysticksValuesBecomeTheSteeringFlags) {
  // Flags carry over from one drag to the next. In the sixth case (0.8, -0.6) sets Back and
  // TurnRight, (-0.8, 0.6) swaps them for Run and TurnLeft, and (0, 1) leaves both standing. In
  // the eighth, a v of 0 touches neither Run nor Back, so the Run of the first drag survives.
  const std::vector<SteeringCase> cases{
      {"straight up", {{0, 1}}, {true, false, false, false}},
      {"up and right past half", {{0.7f, 0.7f}}, {true, false, true, false}},
      {"up and right within half", {{0.4f, 0.9f}}, {true, false, false, false}},
      {"straight down", {{0, -1}}, {false, true, false, false}},
      {"down and left", {{-0.6f, -0.8f}}, {false, true, false, true}},
      {"up clears a right turn, not a left one", {{0.8f, -0.6f}, {-0.8f, 0.6f}, {0, 1}}, {true, false, false, true}},
      {"left at -0.3 leaves the turns alone", {{0.8f, -0.6f}, {-0.3f, -0.95f}}, {false, true, true, false}},
      {"sideways alone keeps the pace", {{0, 1}, {0.3f, 0}}, {true, false, false, false}},
      {"release clears all four", {{0.7f, 0.7f}, {0, 0}}, {false, false, false, false}},
  };
  mount();
  for (const SteeringCase& c : cases) {
    // The release clears all four flags, so a case starts clean whatever the one before it left
    // set.
    joystick().steer(0, 0);
    for (const auto& [h, v] : c.drags) joystick().steer(h, v);
    EXPECT_EQ(flags(), c.flags) << c.name;
  }
}

TEST_F(HorseRiding, AfterADismountTheNextUpdateClearsTheFlagsEvenWithTheKnobHeld) {
  mount();
  joystick().steer(0.8f, 0.6f);
  controller().HorseControlsDisable();
  animator().SetBool("Run", true);  // whatever set them since, the next update clears them
  animator().SetBool("TurnRight", true);
  mount();
  // StopRide is still 1 from the dismount, so this steer only clears the flags and resets StopRide
  // to 0; its own values are dropped. The identical call below is the first that steers.
  joystick().steer(0.8f, 0.6f);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(stopRide(), 0);
  joystick().steer(0.8f, 0.6f);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, false}));
  // A thumb resting on the knob since the remount steers again a frame later.
  joystick().hold(0, 1);
  // Set by hand while the knob is held: one of the two frames is spent on clearing, the other
  // turns the held (0, 1) into Run.
  Vennik::Store::of(engine).set(Vennik::keys::StopRide, 1);
  engine.runFrames(2);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(HorseRiding, TheHorseGallopsForwardWalksBackAndTurnsAsItsFlagsSay) {
  mount();
  auto& motion = *horse().getComponent<HorseMotion>();
  const Vec3 start = horse().transform().position();
  joystick().hold(0, 1);
  seconds(2);
  EXPECT_EQ(animator().currentStateName(), "Run");
  const float galloped = horse().transform().position().z - start.z;
  // Speeding up evenly from rest to v covers v²/(2a) in the time a full gallop would cover v²/a,
  // so v²/(2a) is the ground lost. With a speed of 10 and an acceleration of 10, say, two seconds
  // would give 20 - 5 = 15.
  const float gettingGoing = motion.gallopSpeed * motion.gallopSpeed / (2 * motion.acceleration);
  EXPECT_NEAR(galloped, 2 * motion.gallopSpeed - gettingGoing, 0.5f) << "a gallop's pace once it got going";
  // The legs swing while it runs.
  const Quat leg = object("Level 7/Horse/Model/FrontLeftLeg").transform().localRotation();
  engine.runFrames(7);
  EXPECT_GT(std::abs(glm::dot(leg, object("Level 7/Horse/Model/FrontLeftLeg").transform().localRotation())), 0);
  // The absolute dot product of two rotations is 1 when they are the same, and the sign is dropped
  // because q and -q are one rotation. Below 0.999 the leg has swung by more than about 5 degrees.
  EXPECT_LT(std::abs(glm::dot(leg, object("Level 7/Horse/Model/FrontLeftLeg").transform().localRotation())), 0.999f);

  joystick().hold(0, -1);
  // These two seconds cover braking from the gallop and getting up to walking pace, so the second
  // measured after them is at a steady speed.
  seconds(2);
  EXPECT_EQ(animator().currentStateName(), "Back");
  const float backFrom = horse().transform().position().z;
  seconds(1);
  EXPECT_NEAR(backFrom - horse().transform().position().z, motion.walkBackSpeed, 0.1f);

  joystick().release();
  seconds(1);
  auto yaw = [&] {
    const Vec3 f = horse().transform().forward();
    // With x first, the angle is 0 when facing +z and grows as the horse turns right, towards +x.
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float before = yaw();
  // The release above cleared Run and Back, and a v of 0 sets neither, so the horse turns without
  // walking. One second of it should equal turnSpeed in degrees.
  joystick().hold(0.9f, 0);  // a turn on the spot
  seconds(1);
  EXPECT_NEAR(yaw() - before, motion.turnSpeed, 2);
  joystick().release();
  seconds(0.5);
  EXPECT_EQ(motion.speed, 0);
}

TEST_F(HorseRiding, TheValleySlopesStopAGallop) {
  mount();
  // A yaw of 90 degrees points the horse's forward along +x.
  horse().transform().setEulerAngles({0, 90, 0});  // straight at the east slope
  joystick().hold(0, 1);
  seconds(4);
  const float eastSlopeFace = 15;
  // Together the two bounds ask for an x between 13.5 and 14.6: short of the slope's face, yet
  // close enough to show that the slope stopped it and not a lack of speed.
  EXPECT_LT(horse().transform().position().x, eastSlopeFace - 0.4f);
  EXPECT_GT(horse().transform().position().x, eastSlopeFace - 1.5f) << "it got there";
}

TEST_F(HorseRiding, TheJumpButtonLeapsFromTheGround) {
  mount();
  auto& motion = *horse().getComponent<HorseMotion>();
  const float ground = horse().transform().position().y;
  // Press and release both come before a frame has run, so the press has to be remembered until
  // the horse next moves.
  motion.Jump(true);
  motion.Jump(false);
  seconds(0.2);
  EXPECT_GT(horse().transform().position().y, ground + 0.4f);
  EXPECT_FALSE(motion.grounded);
  // A press in mid-air must count for nothing: within the second the horse is down again at the
  // height it left.
  motion.Jump(true);  // not again in the air
  seconds(1);
  EXPECT_TRUE(motion.grounded);
  EXPECT_NEAR(horse().transform().position().y, ground, 1e-3f);
}

}  // namespace
