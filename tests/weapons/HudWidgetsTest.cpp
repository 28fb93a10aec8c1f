// The HUD's combat widgets on the shipped gameplay scene: the hit-direction marker, the
// sniper scope picture and the reload hint, driven as the game drives them (shots that hurt
// the player, the aim and swap buttons, the fire button running a magazine dry).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/ShippedGameplay.h"

#include "platform/fps/HitDirectionMarker.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/RenderToggle.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "weapons/InputControl.h"
#include "weapons/ReloadHint.h"
#include "weapons/SniperScope.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

struct HudWidgets : testing_support::ShippedGameplay {
  // The scene again, on another level, as a replay loads it.
  void play(int level) {
    if (!loaded_) {
      loadGameplay(level);
      loaded_ = true;
      return;
    }
    Vennik::Store::of(engine).set(Vennik::keys::SelectedLevel, level);
    engine.scenes().loadNow(kGameplayScene);
    engine.frame();
  }
  bool loaded_ = false;
  fps::PlayerCharacter* character() { return engine.world().findObjectOfType<fps::PlayerCharacter>(); }
  InputControl* input() { return engine.world().findObjectOfType<InputControl>(); }
  fps::WeaponInventory* inventory() { return engine.world().findObjectOfType<fps::WeaponInventory>(); }
  Transform& eye() { return engine.world().findWithTag("MainCamera")->transform(); }
  void tapAim() {
    input()->Zoom_UI(true);
    engine.frame();
  }
  static int enabledRenderers(const GameObject& model) {
    int n = 0;
    for (const Component* r : fps::RenderToggle::renderers(model, true)) n += r->enabled();
    return n;
  }
};

float angleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

// The canvas draws its children in order, so the off-screen target markers must come after
// the view's own layers and before every panel that can cover the level.
TEST_F(HudWidgets, TargetMarkersDrawOverTheHudAndUnderEveryPanel) {
  loadGameplay(0);
  GameObject* canvas = engine.world().find("Canvas");
  ASSERT_NE(canvas, nullptr);
  std::vector<std::string> order;
  for (const Transform* child : canvas->transform().children()) order.push_back(child->gameObject().name());
  const auto at = [&](const std::string& name) {
    const auto it = std::find(order.begin(), order.end(), name);
    EXPECT_NE(it, order.end()) << name;
    return it - order.begin();
  };
  const auto markers = at("Indicators");
  for (const char* under : {"HUD", "Blood"}) EXPECT_LT(at(under), markers) << under;
  for (const char* over : {"ObjectivePanel", "CompletePanel", "FailedPanel", "PausePanel", "Tutorial"})
    EXPECT_GT(at(over), markers) << over;
}

TEST(HitDirection, AngleAroundTheViewIsClockwiseFromAhead) {
  struct Case {
    const char* side;
    Vec3 source;
    float degrees;
  };
  const Vec3 eye{2, 1.6f, 3};
  for (const Case& c : {Case{"ahead", {2, 1, 13}, 0}, Case{"right", {12, 5, 3}, 90}, Case{"left", {-8, 0, 3}, -90},
                        Case{"behind", {2, 1.6f, -7}, 180}, Case{"ahead right", {12, 0, 13}, 45}}) {
    SCOPED_TRACE(c.side);
    EXPECT_LT(angleGap(fps::HitDirectionMarker::angleAround(eye, {0, -0.3f, 1}, c.source), c.degrees), 0.01f);
  }
  // Turned a quarter to the right, what was on the right is now ahead.
  EXPECT_NEAR(fps::HitDirectionMarker::angleAround(eye, {1, 0, 0}, {12, 5, 3}), 0, 0.01f);
  // Straight overhead has no side.
  EXPECT_EQ(fps::HitDirectionMarker::angleAround(eye, {0, 0, 1}, eye + Vec3(0, 5, 0)), 0);
}

TEST_F(HudWidgets, TheHitMarkerPointsAtTheShooterAndFadesOverASecond) {
  loadGameplay(0);
  engine.runSeconds(2.5);
  auto* body = character();
  body->invulnerable = true;
  auto* marker = engine.world().findObjectOfType<fps::HitDirectionMarker>();
  ASSERT_NE(marker, nullptr);
  GameObject* widget = marker->marker.get();
  ASSERT_NE(widget, nullptr);
  EXPECT_FALSE(widget->activeSelf()) << "nothing has hurt the player yet";

  // A hit from nowhere in particular (a fall, a script) shows no side.
  body->ApplyDamage(1);
  engine.frame();
  EXPECT_FALSE(widget->activeSelf());

  struct Case {
    const char* side;
    Vec3 along;  // in the view's own axes: x right, z ahead
    float degrees;
    Vec2 onScreen;  // the marker's direction from the centre; screen y grows downwards
  };
  for (const Case& c : {Case{"ahead", {0, 0, 1}, 0, {0, -1}}, Case{"right", {1, 0, 0}, 90, {1, 0}},
                        Case{"left", {-1, 0, 0}, -90, {-1, 0}}, Case{"behind", {0, 0, -1}, 180, {0, 1}}}) {
    SCOPED_TRACE(c.side);
    const Vec3 source = eye().position() + eye().right() * (c.along.x * 12) + eye().forward() * (c.along.z * 12);
    body->ApplyDamageFrom(3.5f, source);
    engine.frame();
    ASSERT_TRUE(widget->activeSelf());
    EXPECT_LT(angleGap(marker->angle, c.degrees), 2.0f);
    const Vec2 at = widget->getComponent<ui::UiRect>()->anchoredPosition;
    EXPECT_GT(glm::dot(glm::normalize(at), c.onScreen), 0.99f) << at.x << ", " << at.y;
    EXPECT_LT(angleGap(widget->getComponent<ui::Image>()->rotation(), c.degrees), 2.0f);
  }

  // Fading: half way through the second it is half as strong, after it gone.
  const Vec3 shooter = eye().position() + eye().right() * 10.0f;
  body->ApplyDamageFrom(3.5f, shooter);
  engine.frame();
  const float full = marker->alpha;
  EXPECT_NEAR(full, marker->maxAlpha, 0.03f);
  engine.runSeconds(0.5);
  EXPECT_NEAR(marker->alpha, full * 0.5f, 0.05f);
  EXPECT_NEAR(widget->getComponent<ui::Image>()->color().a, marker->alpha, 1e-5f);
  // Turning to face the shooter brings the pointer round to the top.
  engine.world().findObjectOfType<fps::LookControl>()->lookAt(shooter);
  engine.frame();
  EXPECT_LT(angleGap(marker->angle, 0), 3.0f);
  engine.runSeconds(0.6);
  EXPECT_FALSE(widget->activeSelf());
  EXPECT_EQ(marker->alpha, 0);
}

TEST_F(HudWidgets, TheScopePictureShowsOnlyWhenAimingTheSniperRifle) {
  struct Case {
    const char* gun;
    int level;
    int slot;  // reached with SWAP from the pistol when not the level's own gun
    bool scope;
  };
  for (const Case& c : {Case{"sniper rifle", 2, 7, true}, Case{"pistol", 0, 1, false}, Case{"M4 rifle", 0, 6, false}}) {
    SCOPED_TRACE(c.gun);
    play(c.level);
    engine.runSeconds(3.5);
    fps::WeaponInventory* guns = inventory();
    if (guns->currentWeapon != c.slot) {
      guns->weapon(c.slot)->haveWeapon = true;
      guns->weapon(c.slot)->ammo = 60;
      input()->SwitchWeapon(true);
      engine.frame();
      input()->SwitchWeapon(false);
    }
    engine.runSeconds(3);  // switched, and the first magazine in
    ASSERT_EQ(guns->currentWeapon, c.slot);
    auto* weapon = guns->weapon(c.slot)->gameObject().getComponent<WeaponBehavior>();
    const GameObject& model = *weapon->weaponMesh;
    const int drawn = enabledRenderers(model);
    ASSERT_GT(drawn, 0);
    auto* scoping = engine.world().findObjectOfType<SniperScope>();
    ASSERT_NE(scoping, nullptr);
    GameObject* scope = scoping->scopeView.get();
    GameObject* crosshair = scoping->crosshair.get();
    ASSERT_TRUE(scope && crosshair);
    EXPECT_FALSE(scope->activeSelf());

    tapAim();
    engine.runSeconds(0.5);
    ASSERT_TRUE(character()->zoomed);
    EXPECT_EQ(scope->activeSelf(), c.scope);
    EXPECT_EQ(crosshair->activeSelf(), !c.scope);
    EXPECT_EQ(enabledRenderers(model), c.scope ? 0 : drawn) << "the rifle is hidden behind its scope";

    // A shot through the scope lights no muzzle flash in front of the lens.
    if (c.scope) {
      input()->Fire_UI(true);
      engine.frame();
      input()->Fire_UI(false);
      engine.frame();
      EXPECT_EQ(enabledRenderers(model), 0);
      EXPECT_TRUE(scope->activeSelf() || !character()->zoomed);
    }

    if (character()->zoomed) tapAim();
    engine.runSeconds(0.5);
    EXPECT_FALSE(character()->zoomed);
    EXPECT_FALSE(scope->activeSelf());
    EXPECT_TRUE(crosshair->activeSelf());
    EXPECT_EQ(enabledRenderers(model), drawn) << "the model is back as it was";
  }
}

TEST_F(HudWidgets, TheReloadHintShowsWhileTheMagazineIsEmptyAndTheReserveCanFillIt) {
  struct Case {
    const char* what;
    int reserve;
    bool hint;
  };
  for (const Case& c : {Case{"reserve left", 24, true}, Case{"nothing to reload with", 0, false}}) {
    SCOPED_TRACE(c.what);
    play(0);
    engine.runSeconds(2.5);
    auto* pistol = inventory()->weapon(1)->gameObject().getComponent<WeaponBehavior>();
    GameObject* hint = engine.world().findObjectOfType<ReloadHint>()->hint.get();
    ASSERT_NE(hint, nullptr);
    pistol->bulletsLeft = 1;
    pistol->ammo = c.reserve;
    engine.frame();
    EXPECT_FALSE(hint->activeSelf()) << "one round still in";
    input()->Fire_UI(true);
    engine.runSeconds(0.05);
    input()->Fire_UI(false);
    engine.frame();
    ASSERT_EQ(pistol->bulletsLeft, 0);
    EXPECT_EQ(hint->activeSelf(), c.hint);
    engine.runSeconds(0.5);
    EXPECT_EQ(hint->activeSelf(), c.hint) << "up for as long as the reload runs";
    engine.runSeconds(2.5);
    EXPECT_FALSE(hint->activeSelf());
    if (c.hint) {
      EXPECT_EQ(pistol->bulletsLeft, 12) << "reloaded";
    }
  }
}

TEST_F(HudWidgets, OnlyAFirearmWithAMagazineAsksForAReload) {
  loadGameplay(0);
  struct Case {
    const char* what;
    void (*make)(WeaponBehavior&);
    bool asks;
  };
  const Case cases[] = {
      {"empty firearm with reserve", [](WeaponBehavior&) {}, true},
      {"loaded", [](WeaponBehavior& w) { w.bulletsLeft = 3; }, false},
      {"no reserve", [](WeaponBehavior& w) { w.ammo = 0; }, false},
      {"melee", [](WeaponBehavior& w) { w.meleeSwingDelay = 0.2f; }, false},
      {"empty hands", [](WeaponBehavior& w) { w.unarmed = true; }, false},
      {"thrown on release", [](WeaponBehavior& w) { w.fireOnRelease = true; }, false},
      {"no magazine", [](WeaponBehavior& w) { w.doReload = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = engine.createObject("Gun");
    o->setActive(false);  // a bare record: never set up
    auto* w = o->addComponent<WeaponBehavior>();
    w->bulletsLeft = 0;
    w->ammo = 30;
    c.make(*w);
    EXPECT_EQ(ReloadHint::needsReload(*w), c.asks);
    engine.destroy(o);
  }
}

}  // namespace
