// A shot goes where the crosshair shows. In the first level as shipped, the player turns the
// view onto the guard's head 12 m away, holds it still for 0.2 s and fires: with the spread
// taken out, the shot is a head shot (a fixed 120 points) for every hitscan weapon, from the
// hip and aimed through the sights.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ShippedGameplay.h"

#include "opponents/TerroristAI.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/NpcController.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/WeaponInventory.h"
#include "weapons/InputControl.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

struct Shot {
  int slot;
  const char* weapon;
  bool aimed;
};

std::string caseName(const ::testing::TestParamInfo<Shot>& info) {
  return std::string(info.param.weapon) + (info.param.aimed ? "Aimed" : "FromTheHip");
}

struct ShotsUnderTheCrosshair : testing_support::ShippedGameplay, ::testing::WithParamInterface<Shot> {
  void SetUp() override { loadGameplay(0); }

  GameObject& object(const std::string& path) {
    GameObject* root = nullptr;
    for (GameObject* r : engine.world().rootObjects())
      if (r->name() == path.substr(0, path.find('/'))) root = r;
    Transform* t = root ? root->transform().find(path.substr(path.find('/') + 1)) : nullptr;
    if (!t) throw std::runtime_error("no object " + path);
    return t->gameObject();
  }
  // A finger flicks the view across the look pad and stops on the point; the weapon model
  // swings behind and settles slowly; 0.2 s later the view has been still long enough.
  void flickOnto(const Vec3& point) {
    auto* look = engine.world().findObjectOfType<fps::LookControl>();
    look->lookAt(point);
    look->turn(-40, 6);
    for (int frame = 0; frame < 4; ++frame) {
      look->pointer = Vec2(10.0f / look->sensitivity, -1.5f / look->sensitivity);
      engine.frame();
    }
    look->pointer = Vec2(0);
    look->lookAt(point);  // the last few hundredths of a degree
    engine.runSeconds(0.2);
  }
  // What the driver's `aim` does: the centre of the object's collider.
  Vec3 centreOf(GameObject& o) {
    auto* c = o.getComponent<Collider>();
    const auto b = physics.world().bounds(c->id());
    return (b.min + b.max) * 0.5f;
  }
};

TEST_P(ShotsUnderTheCrosshair, StrikeTheHeadUnderIt) {
  const Shot shot = GetParam();
  auto* input = engine.world().findObjectOfType<InputControl>();
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  auto& guard = *object("Level 1/Content/Guard").getComponent<TerroristAI>();
  GameObject& head = object("Level 1/Content/Guard/Model/Hips/Torso/Head");

  // The guard alone, standing at his post; the player 12 m in front of him, out of his
  // detector's reach, with the gun in hand.
  for (const char* other : {"Level 1/Content/Patrol", "Level 1/Content/Sentry"}) object(other).setActive(false);
  GameObject& player = *engine.world().findWithTag("Player");
  const Vec3 guardAt = guard.transform().position();
  player.transform().setPosition(guardAt + Vec3(0, 0, -12.2f));
  auto* gun = inventory->weaponOrder[shot.slot]->getComponent<WeaponBehavior>();
  gun->haveWeapon = true;
  gun->ammo = 30;
  engine.runSeconds(0.5);
  engine.scheduler().start(*inventory, inventory->SelectWeapon(shot.slot, false, false), "SelectWeapon");
  engine.runSeconds(1.8);  // past the level's first two seconds, the gun up and ready
  ASSERT_EQ(inventory->currentWeapon, shot.slot);
  ASSERT_FALSE(gun->IronsightsComponent->reloading);
  gun->bulletsLeft = gun->bulletsPerClip;
  gun->shotSpread = 0;
  if (shot.aimed) input->Zoom_UI(true);
  engine.runSeconds(0.5);
  ASSERT_EQ(guard.Health, 100);

  flickOnto(centreOf(head));
  input->Fire_UI(true);
  engine.runFrames(2);
  input->Fire_UI(false);
  engine.runFrames(2);

  EXPECT_EQ(gun->bulletsLeft, gun->bulletsPerClip - 1);
  EXPECT_FLOAT_EQ(guard.Health, 100 - 120) << "not a head shot";
}

// At 60 m a target the size of a head still takes the shot under the crosshair, while the
// weapon model, still swinging after the turn, points a couple of degrees off the view.
TEST_F(ShotsUnderTheCrosshair, StrikeAHeadSizedTargetFarAwayWhateverTheModelPointsAt) {
  for (const char* soldier : {"Level 1/Content/Guard", "Level 1/Content/Patrol", "Level 1/Content/Sentry"})
    object(soldier).setActive(false);
  auto* input = engine.world().findObjectOfType<InputControl>();
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  auto* gun = inventory->weaponOrder[inventory->currentWeapon]->getComponent<WeaponBehavior>();
  engine.runSeconds(2.5);
  gun->shotSpread = 0;
  const Transform& eye = engine.world().findWithTag("MainCamera")->transform();
  const Vec3 at = eye.position() + glm::normalize(Vec3(0.3f, 0.02f, 1)) * 60.0f;
  GameObject* target = engine.createObject("Target");
  target->setLayer(13);
  target->transform().setPosition(at);
  auto* box = target->addComponent<BoxCollider>();
  box->size = {0.28f, 0.28f, 0.28f};
  box->refresh();
  auto* npc = target->addComponent<fps::NpcController>();
  auto* body = target->addComponent<fps::DamageTarget>();
  body->kind = fps::DamageKind::NpcBody;
  body->npc = npc;
  gun->gunAnglesTarget = {2, -1.5f, 0};
  engine.runFrames(2);
  flickOnto(at);
  ASSERT_GT(glm::degrees(std::acos(glm::dot(gun->transform().forward(), eye.forward()))), 1.0f);
  input->Fire_UI(true);
  engine.runFrames(2);
  input->Fire_UI(false);
  engine.runFrames(2);
  EXPECT_EQ(body->hits, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryHitscanWeapon, ShotsUnderTheCrosshair,
                         ::testing::Values(Shot{1, "Pistol", false}, Shot{1, "Pistol", true},
                                           Shot{2, "Revolver", false}, Shot{2, "Revolver", true},
                                           Shot{3, "Shotgun", false}, Shot{3, "Shotgun", true},
                                           Shot{4, "MP5", false}, Shot{4, "MP5", true},
                                           Shot{5, "AK47", false}, Shot{5, "AK47", true},
                                           Shot{6, "M4Rifle", false}, Shot{6, "M4Rifle", true},
                                           Shot{7, "SniperRifle", false}, Shot{7, "SniperRifle", true}),
                         caseName);

}  // namespace
