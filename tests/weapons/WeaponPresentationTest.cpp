/*
 * Checks how a weapon looks from frame to frame: the fading flash and muzzle light, shading from
 * the sun, strafe roll, eased gun angles and the flashlight's facing. A test builds a fresh
 * WeaponWorld, fits model parts inside arm()'s callback so that they exist before the weapon's
 * set-up, then changes inputs or fields and steps the virtual clock. The results are read from the
 * weapon's public fields and from the renderers, lights and transforms it drives. Expected values
 * come from rates and time constants, with tolerances of about one frame where an event can land
 * on either side of a frame boundary.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fps/CameraMotion.h"
#include "platform/render/components/Light.h"
#include "platform/render/components/MeshRenderer.h"
#include "weapons/WeaponFixture.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

// Must match WeaponWorld's default rate of 60 frames per second, since the expected fade steps are
// computed from it.
constexpr float kFrame = 1.0f / 60;

// What a gun shows: a model of two renderers, and (unless left out) a muzzle flash quad at
// its muzzle with a muzzle light beside it.
struct Parts {
  // All of these point into the world's engine; flash and light stay null when fitParts() is told
  // to leave the flash out.
  GameObject* mesh = nullptr;
  MeshRenderer* body = nullptr;
  MeshRenderer* sight = nullptr;
  MeshRenderer* flash = nullptr;
  Light* light = nullptr;
};

// Call this from arm()'s callback: the weapon has to hold its mesh, flash and light before its
// set-up runs. The sight is a child of the mesh, so it moves with the model and is shaded along
// with it.
Parts fitParts(WeaponWorld& w, WeaponBehavior& g, bool withFlash = true) {
  Parts p;
  p.mesh = w.engine->createObject("Mesh", &g.gameObject());
  p.body = p.mesh->addComponent<MeshRenderer>();
  p.sight = w.engine->createObject("Sight", p.mesh)->addComponent<MeshRenderer>();
  g.weaponMesh = p.mesh;
  if (withFlash) {
    GameObject* flash = w.engine->createObject("MuzzleFlash", p.mesh);
    flash->transform().setLocalPosition({0, 0, 0.6f});
    p.flash = flash->addComponent<MeshRenderer>();
    p.flash->mesh = MeshShape::Plane;
    g.muzzleFlash = flash;
    GameObject* light = w.engine->createObject("MuzzleLight", p.mesh);
    light->transform().setLocalPosition({0, 0, 0.65f});
    p.light = light->addComponent<Light>();
    g.muzzleLightObj = light;
  }
  return p;
}

// Near-equal rotations compared by where they send the axes (an angle read back through
// acos is too coarse for this).
bool sameRotation(const Quat& a, const Quat& b) {
  // Two axes pin down a rotation completely, and comparing them also treats a quaternion and its
  // negation, which turn things identically, as equal.
  return glm::length(a * math::forward - b * math::forward) < 1e-4f && glm::length(a * math::up - b * math::up) < 1e-4f;
}

// The result is dereferenced unchecked, so the renderer must already have a tint colour.
float tintAlpha(const MeshRenderer* r) { return r->getColor("_TintColor")->a; }
// Wrapped so that a small roll to either side reads as a signed angle near zero, which the roll
// test needs when it compares directions.
float roll(const GameObject* o) { return math::wrapAngle(o->transform().localEulerAngles().z); }
// The trigger is down for exactly one frame, so even the automatic weapon fires a single round;
// callers confirm it through bulletsLeft.
void fireOnce(WeaponWorld& w) {
  w.hold(true);
  w.frames(1);
  w.hold(false);
}

// ---- muzzle flash and light ----------------------------------------------------------------

struct FadeRecord {
  // One sample per frame, holding the renderer and light switches next to their values, because a
  // value at zero and a switched-off component are checked separately.
  bool flashOn;
  float alpha;
  bool lightOn;
  float intensity;
};

TEST(WeaponPresentation, TheFlashFadesAtItsKindsRateAndTheLightHoldsThenFades) {
  struct Case {
    const char* kind;
    bool semiAuto;
    int projectiles;
    float reduction;
  } cases[] = {{"automatic", false, 1, 6.5f}, {"semi-automatic", true, 1, 3.5f}, {"pellets", true, 8, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    WeaponWorld w;
    Parts p;
    // The fire mode and pellet count are set before the set-up, which derives muzzleFlashReduction
    // from them. Eight projectiles give the pellet rate of 2.0 even though that case is
    // semi-automatic as well.
    WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
      p = fitParts(w, g);
      g.semiAuto = c.semiAuto;
      g.projectileCount = c.projectiles;
    });
    EXPECT_FLOAT_EQ(gun->muzzleFlashReduction, c.reduction);
    EXPECT_FALSE(p.flash->enabled());
    EXPECT_FALSE(p.light->enabled());

    fireOnce(w);
    ASSERT_EQ(gun->bulletsLeft, 29);
    ASSERT_TRUE(p.flash->enabled());
    ASSERT_TRUE(p.light->enabled());
    // The starting alpha varies between 0.4 and 0.5, so the later expectations are measured from
    // the value actually seen.
    const float a0 = tintAlpha(p.flash);
    EXPECT_GE(a0, 0.4f);
    EXPECT_LE(a0, 0.5f);
    EXPECT_FLOAT_EQ(p.light->intensity, 8);

    std::vector<FadeRecord> after;  // after[n - 1]: n frames after the shot
    for (int n = 1; n <= 40; ++n) {
      w.frames(1);
      after.push_back({p.flash->enabled(), tintAlpha(p.flash), p.light->enabled(), p.light->intensity});
    }

    // The flash: alpha falls by reduction x frame time down to 0, and the frame after it
    // reached 0 the renderer goes off for good.
    int lastVisible = 0;  // frames after the shot with alpha still above 0
    while (lastVisible < 40 && after[lastVisible].alpha > 0) ++lastVisible;
    // Leaves at least one recorded frame after the one that reached 0, so the check that the
    // renderer goes off cannot pass by having nothing to look at.
    ASSERT_LT(lastVisible, 39);
    // For example, an automatic flash starting at 0.45 loses 6.5 / 60 = 0.108 a frame: about 0.017
    // is left after four frames and 0 after five. lastVisible is then 4, the renderer is still on
    // in frame 5, and it is off from frame 6.
    for (int n = 1; n <= lastVisible + 1; ++n) {
      EXPECT_TRUE(after[n - 1].flashOn) << n;
      EXPECT_NEAR(after[n - 1].alpha, std::max(0.0f, a0 - n * c.reduction * kFrame), 1e-4) << n;
    }
    for (int n = lastVisible + 2; n <= 40; ++n) EXPECT_FALSE(after[n - 1].flashOn) << n;
    // Seen for alpha / reduction seconds: about 0.07 s automatic, 0.13 s semi, 0.23 s pellets.
    const float seen = (lastVisible + 1) * kFrame;
    // The visible time is rounded up to whole frames, so the upper bound allows one frame more
    // than alpha / reduction. The example above gives 5 / 60 = 0.083 s, between 0.062 and 0.094.
    EXPECT_GE(seen, 0.4f / c.reduction);
    EXPECT_LE(seen, 0.5f / c.reduction + kFrame + 1e-4f);

    // The light: full for the first 0.1 s, then down by 100 per second, off at 0.
    int held = 0;  // frames after the shot still at full intensity
    while (held < 40 && after[held].intensity == 8) ++held;
    // This is the time of the first dimmed frame. Six frames make 0.1 s exactly, so rounding may
    // let the fade begin on frame 6 or 7, and the bounds accept both.
    const float fadeStarts = (held + 1) * kFrame;
    EXPECT_GT(fadeStarts, 0.1f - 1e-4f);
    EXPECT_LE(fadeStarts, 0.1f + kFrame + 1e-4f);
    // A step is 1.667, so 8 falls to 1.333 in four steps and the fifth is clamped to 0. Unlike the
    // flash, the light is already off in the frame that reaches 0, hence the switch-off check from
    // held + 4.
    const float step = 100 * kFrame;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(after[held + i].lightOn) << i;
      EXPECT_NEAR(after[held + i].intensity, 8 - (i + 1) * step, 1e-3) << i;
    }
    for (size_t n = held + 4; n < after.size(); ++n) {
      EXPECT_FALSE(after[n].lightOn) << n;
      EXPECT_FLOAT_EQ(after[n].intensity, 0) << n;
    }
  }
}

TEST(WeaponPresentation, InThirdPersonTheFlashIsNotDrawn) {
  WeaponWorld w;
  Parts p;
  WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
    p = fitParts(w, g);
    // The semi-automatic rate takes about 0.058 a frame, so the flash would still be visible one
    // frame later if it were merely fading.
    g.semiAuto = true;
  });
  auto* camera = w.camera->getComponent<fps::CameraMotion>();
  fireOnce(w);
  ASSERT_TRUE(p.flash->enabled());
  const float alpha = tintAlpha(p.flash);
  camera->thirdPersonActive = true;
  w.frames(1);
  EXPECT_FALSE(p.flash->enabled()) << "switched off at once, not faded out";
  // An unchanged alpha shows that the fade was skipped and the renderer was simply switched off.
  EXPECT_FLOAT_EQ(tintAlpha(p.flash), alpha);
  // A shot from behind the player shows no first-person flash either.
  w.run(0.5);
  fireOnce(w);
  // Proves that the second shot really went off, so the missing flash is not just a missing shot.
  ASSERT_EQ(gun->bulletsLeft, 28);
  w.frames(1);
  EXPECT_FALSE(p.flash->enabled());
}

// ---- a stopped clock -----------------------------------------------------------------------

TEST(WeaponPresentation, WithTheTimeScaleAtZeroNothingMoves) {
  // Puts each effect in mid-motion, freezes the clock, and compares a snapshot taken at that
  // moment with the state 120 frames later.
  WeaponWorld w;
  Parts p;
  GameObject* sun = w.engine->createObject("Sun");
  sun->transform().setPosition({0, 60, 0});
  w.inventory->sunLightObj = sun;
  GameObject* base = nullptr;
  Light* spot = nullptr;
  WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
    p = fitParts(w, g);
    g.semiAuto = true;
    g.shadeWeapon = true;
    g.useLight = true;
    base = w.engine->createObject("LightBase", &g.gameObject());
    g.lightBaseObj = base;
    spot = w.engine->createObject("Spot", &g.gameObject())->addComponent<Light>();
    spot->type = LightType::Spot;
    g.spot = spot;
  });
  w.character->allowBulletTime = false;
  // Everything under way: the weapon going into shadow, a shot fading, the gun turning,
  // the player strafing.
  w.box("Roof", 0, 0, "Untagged", {10, 0.5f, 10}, 20);
  // Long enough for a shadow test, which comes about every 0.25 s, yet short enough that the
  // colour is still easing; the assertions below depend on both.
  w.run(0.4);
  ASSERT_TRUE(gun->shaded);
  fireOnce(w);
  gun->gunAnglesTarget = {20, -30, 0};
  w.motor->inputX = 1;
  // Three frames cost the flash 0.175 of at least 0.4 alpha, so it is still on, and the muzzle
  // light is still within its 0.1 s hold.
  w.frames(3);
  ASSERT_TRUE(p.flash->enabled());
  ASSERT_GT(gun->smoothedColor.r, gun->shadeColor.r + 0.01f);

  w.engine->time().timeScale = 0;
  const float alpha = tintAlpha(p.flash);
  const float intensity = p.light->intensity;
  const Color color = gun->smoothedColor;
  const Color bodyColor = *p.body->getColor("_Color");
  const Vec3 angles = gun->gunAngles;
  const Quat weaponRotation = gun->transform().localRotation();
  const float rollRot = gun->rollRot;
  const Quat meshRotation = p.mesh->transform().localRotation();
  const Quat spotRotation = spot->transform().rotation();
  base->transform().setLocalEulerAngles({0, 90, 0});  // the light would follow if it ran
  w.frames(120);

  EXPECT_TRUE(p.flash->enabled());
  EXPECT_FLOAT_EQ(tintAlpha(p.flash), alpha);
  EXPECT_TRUE(p.light->enabled());
  EXPECT_FLOAT_EQ(p.light->intensity, intensity);
  // Compared exactly, because even a tiny step taken with the clock stopped would be a failure.
  EXPECT_EQ(gun->smoothedColor, color);
  EXPECT_EQ(*p.body->getColor("_Color"), bodyColor);
  EXPECT_EQ(gun->gunAngles, angles);
  EXPECT_EQ(gun->transform().localRotation(), weaponRotation);
  EXPECT_FLOAT_EQ(gun->rollRot, rollRot);
  EXPECT_EQ(p.mesh->transform().localRotation(), meshRotation);
  EXPECT_EQ(spot->transform().rotation(), spotRotation);

  // And all of it resumes with the clock.
  w.engine->time().timeScale = 1;
  // The light was frozen three frames into its hold, so it needs several more before its intensity
  // drops; ten carry it well past 0.1 s.
  w.frames(10);
  EXPECT_LT(tintAlpha(p.flash), alpha);
  EXPECT_LT(p.light->intensity, intensity);
  EXPECT_LT(gun->smoothedColor.r, color.r);
  EXPECT_NE(gun->gunAngles, angles);
  EXPECT_NE(p.mesh->transform().localRotation(), meshRotation);
  EXPECT_TRUE(sameRotation(spot->transform().rotation(), base->transform().rotation()));
}

// ---- shading -------------------------------------------------------------------------------

// The sun low on the horizon to the right, so a thin plank across the line decides
// between the line from just below the eye and the line from the eye itself.
struct ShadeRig {
  // The parts and gun point into this world, so they are valid for as long as the rig is.
  WeaponWorld w;
  Parts p;
  WeaponBehavior* gun = nullptr;

  // The sun and shade colour go on the inventory before arm(), so they are in place when the
  // weapon starts up. The flash is left out, which leaves the body and sight as the two renderers
  // to be shaded.
  explicit ShadeRig(int bulletMask = ~(1 << 8)) {
    GameObject* sun = w.engine->createObject("Sun");
    sun->transform().setPosition({40, 1.35f, 0});
    sun->addComponent<Light>()->type = LightType::Directional;
    w.inventory->sunLightObj = sun;
    w.inventory->shadeColor = {0.4f, 0.5f, 0.6f, 1};
    gun = w.arm([&](WeaponBehavior& g) {
      p = fitParts(w, g, false);
      p.sight->setColor("_Color", kSightColor);  // a model part with a colour of its own
      g.shadeWeapon = true;
      g.bulletMask = bulletMask;
    });
  }
  // At x = 10 the line from below the eye runs level at 1.35, while the eye line has dropped from
  // 1.6 to 1.6 - 0.25 * 10 / 40 = 1.5375. A plank at 1.35 covers 1.25 to 1.45 and blocks the first
  // alone; one at 1.6 covers 1.5 to 1.7 and blocks the second alone.
  GameObject* plank(float y, int layer = 0) { return w.box("Plank", 0, layer, "Untagged", {0.5f, 0.2f, 4}, y, 10); }
  static constexpr Color kSightColor{0.2f, 0.3f, 0.4f, 1};
  // The shade multiplies each part's own colour (the body's is white).
  void expectRenderersShow(const Color& c) const {
    // A fatal assertion leaves this helper but not the test that called it.
    ASSERT_EQ(gun->materialList.size(), 2u);
    for (const auto& [r, own] : {std::pair{p.body, Color{}}, std::pair{p.sight, kSightColor}}) {
      const Color shown = *r->getColor("_Color");
      // In full shade the sight, for instance, shows 0.2 * 0.4 = 0.08 red, 0.3 * 0.5 = 0.15 green
      // and 0.4 * 0.6 = 0.24 blue.
      EXPECT_NEAR(shown.r, own.r * c.r, 1e-5);
      EXPECT_NEAR(shown.g, own.g * c.g, 1e-5);
      EXPECT_NEAR(shown.b, own.b * c.b, 1e-5);
    }
  }
};

TEST(WeaponPresentation, TheShadowTestLooksFromBelowTheEyeToTheSunOnTheWeaponsMask) {
  struct Case {
    const char* what;
    float plankY;
    int plankLayer;
    int mask;
    bool shaded;
  } cases[] = {
      {"across the line from below the eye", 1.35f, 5, ~(1 << 8), true},
      {"across the eye line only", 1.6f, 5, ~(1 << 8), false},
      {"on a layer the weapon's bullets pass", 1.35f, 5, ~((1 << 8) | (1 << 5)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShadeRig rig(c.mask);
    rig.plank(c.plankY, c.plankLayer);
    // Covers the wait for a shadow test plus more than three time constants of easing, which
    // brings the colour within the 0.05 allowed below.
    rig.w.run(1.0);
    EXPECT_EQ(rig.gun->shaded, c.shaded);
    EXPECT_NEAR(rig.gun->litPos.y, 1.6f - 0.25f, 1e-4);
    EXPECT_NEAR(rig.gun->smoothedColor.r, c.shaded ? 0.4f : 1.0f, 0.05f);
  }
}

TEST(WeaponPresentation, ShadeComesWithTheNextTestAndEasesInAndOut) {
  ShadeRig rig;
  WeaponWorld& w = rig.w;
  WeaponBehavior* gun = rig.gun;
  ASSERT_FALSE(gun->shaded);
  rig.expectRenderersShow({1, 1, 1, 1});

  // The test runs once more than 0.25 s have passed since the last one.
  std::vector<float> tests;
  for (int i = 0; i < 120; ++i) {
    // A changed lastUpdate marks a frame in which the test ran, so the gaps between the collected
    // values are the test intervals.
    const float before = gun->lastUpdate;
    w.frames(1);
    if (gun->lastUpdate != before) tests.push_back(gun->lastUpdate);
  }
  // Waiting for 0.25 s takes 15 or 16 frames, so 120 frames hold seven or eight tests.
  ASSERT_GE(tests.size(), 7u);
  ASSERT_LE(tests.size(), 8u);
  for (size_t i = 1; i < tests.size(); ++i) {
    EXPECT_GE(tests[i] - tests[i - 1], 0.25f - 1e-5f) << i;
    EXPECT_LE(tests[i] - tests[i - 1], 0.25f + kFrame + 1e-4f) << i;
  }

  // A plank across the line: nothing changes until the next test.
  GameObject* plank = rig.plank(1.35f);
  const double placed = w.engine->time().time;
  const float previous = gun->lastUpdate;
  // The one-second limit keeps the loop finite if the shade never comes; the assertion after it
  // then reports the failure.
  while (!gun->shaded && w.engine->time().time < placed + 1) {
    EXPECT_EQ(gun->smoothedColor, (Color{1, 1, 1, 1}));
    w.frames(1);
  }
  ASSERT_TRUE(gun->shaded);
  EXPECT_GE(gun->lastUpdate - previous, 0.25f - 1e-5f);
  EXPECT_LE(gun->lastUpdate - previous, 0.25f + kFrame + 1e-4f);

  // Into the shade with a time constant of about 0.2 s, every renderer alike.
  const float first = gun->smoothedColor.r;
  // One frame covers about 1 - e^(-1/12) = 8% of the way from 1 to 0.4, so red should be near 0.95
  // here.
  EXPECT_GT(first, 0.9f) << "not at once";
  rig.expectRenderersShow(gun->smoothedColor);
  w.run(0.2);
  // The share of the distance still to go: after one time constant it should be about e^-1 = 0.37.
  const float left = (gun->smoothedColor.r - 0.4f) / (first - 0.4f);
  EXPECT_GT(left, 0.3f);
  EXPECT_LT(left, 0.45f);
  rig.expectRenderersShow(gun->smoothedColor);
  w.run(1.5);
  EXPECT_NEAR(gun->smoothedColor.r, 0.4f, 1e-3);
  EXPECT_NEAR(gun->smoothedColor.g, 0.5f, 1e-3);
  EXPECT_NEAR(gun->smoothedColor.b, 0.6f, 1e-3);
  rig.expectRenderersShow(gun->smoothedColor);

  // Back into the light.
  w.engine->destroy(plank);
  // Longer than one test interval, so the removal has been noticed, but the easing has had too
  // little time to reach 0.95.
  w.run(0.3);
  EXPECT_FALSE(gun->shaded);
  const float lit = gun->smoothedColor.r;
  EXPECT_LT(lit, 0.95f) << "not at once";
  w.run(1.5);
  EXPECT_NEAR(gun->smoothedColor.r, 1, 1e-3);
  EXPECT_NEAR(gun->smoothedColor.b, 1, 1e-3);
  rig.expectRenderersShow(gun->smoothedColor);
}

TEST(WeaponPresentation, WithoutShadingTheWeaponTurnsWhiteAndManualShadingKeepsTheFlag) {
  {
    SCOPED_TRACE("shading switched off in the shade");
    ShadeRig rig;
    rig.plank(1.35f);
    rig.w.run(1.5);
    ASSERT_TRUE(rig.gun->shaded);
    ASSERT_LT(rig.gun->smoothedColor.r, 0.45f);
    const float dark = rig.gun->smoothedColor.r;
    // The flag is expected to clear in the very next frame, without waiting for the timed shadow
    // test.
    rig.gun->shadeWeapon = false;
    rig.w.frames(1);
    EXPECT_FALSE(rig.gun->shaded);
    EXPECT_GT(rig.gun->smoothedColor.r, dark);
    EXPECT_LT(rig.gun->smoothedColor.r, 0.6f) << "eases, not at once";
    rig.w.run(1.5);
    EXPECT_FALSE(rig.gun->shaded);
    EXPECT_NEAR(rig.gun->smoothedColor.r, 1, 1e-3);
    rig.expectRenderersShow(rig.gun->smoothedColor);
  }
  {
    SCOPED_TRACE("manual shading");
    ShadeRig rig;
    rig.gun->manualShadingMode = true;
    GameObject* plank = rig.plank(1.35f);
    const float before = rig.gun->lastUpdate;
    rig.w.run(1.0);
    EXPECT_FALSE(rig.gun->shaded) << "the plank is not looked for";
    EXPECT_GT(rig.gun->lastUpdate, before) << "the sun line is still kept up";
    // With the plank gone, a dark weapon can be due to nothing but the flag set by hand on the
    // next line.
    rig.w.engine->destroy(plank);
    rig.gun->shaded = true;
    rig.w.run(1.5);
    EXPECT_TRUE(rig.gun->shaded);
    EXPECT_NEAR(rig.gun->smoothedColor.r, 0.4f, 1e-3);
    rig.expectRenderersShow(rig.gun->smoothedColor);
  }
}

// ---- roll ----------------------------------------------------------------------------------

TEST(WeaponPresentation, WithNothingToPivotOnTheRollIsWorkedOutButNotApplied) {
  WeaponWorld w;
  Parts p;
  WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) { p = fitParts(w, g, false); });
  ASSERT_FALSE(gun->muzzleFlash || gun->shotOrigin);
  // The position is checked as well as the rotation, since rolling about a pivot away from the
  // model's origin would also shift it.
  const Vec3 position = p.mesh->transform().localPosition();
  w.motor->inputX = 1;
  w.run(1.0);
  EXPECT_NEAR(gun->strafeSmoothed, 1, 1e-3);
  EXPECT_NEAR(gun->rollRot, -gun->strafeRoll, 0.02f);
  EXPECT_TRUE(sameRotation(p.mesh->transform().localRotation(), math::identity()));
  EXPECT_EQ(p.mesh->transform().localPosition(), position);
}

// The mesh rolls by rollRot every frame, so it settles where the pull back to the neutral
// angle cancels the strafe: strafeRoll / rollSmoothSpeed degrees against the strafe.
TEST(WeaponPresentation, StrafingRollsTheModelAgainstTheStrafeAndItRollsBack) {
  struct Case {
    const char* what;
    bool shotOriginPivot;
    float input;
    float initialRoll;
  } cases[] = {{"right, about the flash", false, 1, 0},
               {"left, about the flash", false, -1, 0},
               {"right, about the shot origin", true, 1, 0},
               {"right, from a model held at 10 degrees", false, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponWorld w;
    Parts p;
    WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) {
      // The flash is left out when the shot origin is the pivot, so a case offers the weapon one
      // pivot and never both.
      p = fitParts(w, g, !c.shotOriginPivot);
      // Set before the set-up, which takes the model's current roll as the neutral angle it later
      // returns to.
      p.mesh->transform().setLocalEulerAngles({0, 0, c.initialRoll});
      if (c.shotOriginPivot) {
        GameObject* origin = w.engine->createObject("ShotOrigin", p.mesh);
        origin->transform().setLocalPosition({0, 0, 0.6f});
        g.shotOrigin = origin;
      }
    });
    EXPECT_NEAR(gun->initialRollAngle, c.initialRoll, 1e-3);
    EXPECT_NEAR(roll(p.mesh), c.initialRoll, 1e-3);

    w.motor->inputX = c.input;
    w.frames(6);
    const float early = roll(p.mesh) - c.initialRoll;
    // Multiplying by the input folds left and right into one check: the product is negative
    // whenever the roll opposes the strafe.
    EXPECT_LT(early * c.input, -0.05f) << "under way against the strafe";
    w.run(2.0);
    const float settled = gun->strafeRoll / gun->rollSmoothSpeed;
    EXPECT_NEAR(roll(p.mesh) - c.initialRoll, -c.input * settled, 0.3f);
    EXPECT_LT(std::abs(roll(p.mesh) - c.initialRoll), settled + 0.5f) << "no runaway";

    w.motor->inputX = 0;
    w.run(2.0);
    // The model has to come back to the roll it was given, 10 degrees in the last case, and not to
    // zero.
    EXPECT_NEAR(roll(p.mesh), c.initialRoll, 0.05f);
    EXPECT_NEAR(gun->rollRot, 0, 0.01f);
  }
}

// ---- gun angles ----------------------------------------------------------------------------

TEST(WeaponPresentation, GunAnglesEaseToTheirTargetTheShortWayRound) {
  struct Case {
    const char* what;
    Vec3 from;
    Vec3 to;
  } cases[] = {{"three axes", {0, 0, 0}, {10, -20, 5}}, {"across north", {0, 350, 0}, {0, 10, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponWorld w;
    // Giving the start angles as the target before start-up lets the gun settle on them first, so
    // the next assignment begins a clean move.
    WeaponBehavior* gun = w.arm([&](WeaponBehavior& g) { g.gunAnglesTarget = c.from; });
    gun->gunAnglesTarget = c.to;
    // The fraction of the turn completed, measured by signed shortest differences. From 350 to 10
    // the whole is 20, so a gun at 0 has done 10 / 20 = 0.5, while one turning the long way would
    // give a negative share and fail the lower bound.
    auto share = [&](int axis) {
      const float whole = math::deltaAngle(c.from[axis], c.to[axis]);
      return math::deltaAngle(c.from[axis], gun->gunAngles[axis]) / whole;
    };
    auto expectShares = [&](float low, float high) {
      for (int axis = 0; axis < 3; ++axis) {
        // An axis that does not move has a whole of 0, and its share would be a division by zero.
        if (c.from[axis] == c.to[axis]) continue;
        EXPECT_GT(share(axis), low) << axis;
        EXPECT_LT(share(axis), high) << axis;
      }
      EXPECT_TRUE(sameRotation(gun->transform().localRotation(), math::euler(gun->gunAngles)));
    };
    w.frames(1);
    expectShares(0, 0.1f);
    w.frames(7);  // 0.133 s, about the smoothing time
    expectShares(0.45f, 0.75f);
    w.run(0.37);
    expectShares(0.97f, 1.0001f);
    w.run(1.5);
    // The small margin above 1 admits rounding but no real overshoot.
    expectShares(0.9999f, 1.0001f);
  }
}

TEST(WeaponPresentation, EmptyHandsKeepTheirAngles) {
  WeaponWorld w;
  WeaponBehavior* gun = w.arm([](WeaponBehavior& g) { g.unarmed = true; });
  // Taken after start-up, so the comparison covers just the time after the target changed.
  const Quat rotation = gun->transform().localRotation();
  gun->gunAnglesTarget = {10, 20, 0};
  w.run(0.5);
  EXPECT_EQ(gun->gunAngles, Vec3(0));
  EXPECT_EQ(gun->transform().localRotation(), rotation);
}

// ---- flashlight ----------------------------------------------------------------------------

TEST(WeaponPresentation, TheFlashlightFacesAsItsMountOrTheOtherWay) {
  struct Case {
    const char* what;
    bool useLight;
    bool flip;
  } cases[] = {{"as mounted", true, false}, {"flipped", true, true}, {"no flashlight", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponWorld w;
    GameObject* base = nullptr;
    GameObject* spot = nullptr;
    w.arm([&](WeaponBehavior& g) {
      g.useLight = c.useLight;
      g.flipLightFacing = c.flip;
      base = w.engine->createObject("LightBase", &g.gameObject());
      base->transform().setLocalEulerAngles({15, 30, 0});
      g.lightBaseObj = base;
      spot = w.engine->createObject("Spot", &g.gameObject());
      // Starts the spot at an angle unlike either mount below, so a match can only come from the
      // weapon turning it.
      spot->transform().setLocalEulerAngles({0, -60, 20});
      auto* light = spot->addComponent<Light>();
      light->type = LightType::Spot;
      g.spot = light;
    });
    const Quat untouched = spot->transform().rotation();
    // The second mount shows that the light keeps following when its base moves, not that it was
    // aligned once at start-up.
    for (const Vec3 mount : {Vec3(15, 30, 0), Vec3(-25, 100, 10)}) {
      base->transform().setLocalEulerAngles(mount);
      w.frames(1);
      const Transform& b = base->transform();
      const Transform& s = spot->transform();
      if (!c.useLight) {
        // The spot hangs from the gun and not from the base, so turning the base leaves it alone
        // unless the weapon copies the rotation.
        EXPECT_EQ(s.rotation(), untouched);
        continue;
      }
      // Flipping reverses forward but keeps up, which amounts to a half turn about the mount's own
      // up axis.
      const Vec3 forward = c.flip ? -b.forward() : b.forward();
      EXPECT_LT(glm::length(s.forward() - forward), 1e-4f);
      EXPECT_LT(glm::length(s.up() - b.up()), 1e-4f);
    }
  }
}

}  // namespace
