/*
 * Plays through the weapon prefabs with the shipped assets rather than the fixture's plain gun.
 * The first three tests arm a prefab in a WeaponWorld, work its trigger through hold() and step
 * time with run() or frames(), then read the results off the gun, the target or the muzzle
 * objects. The last one fires nothing: it instantiates each gun and its pick-up and inspects their
 * child objects by name and position. Names in the case tables must match prefab paths and child
 * names in the assets.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/fps/Grenade.h"
#include "platform/render/components/Light.h"
#include "platform/render/components/MeshRenderer.h"
#include "weapons/WeaponFixture.h"
#include "weapons/WeaponPickup.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

std::string assets() { return COMMANDO_ASSETS; }

// Every weapon of the inventory, as the scene instantiates it, against a soldier-sized target:
// the last round in the magazine hurts it, and the empty magazine reloads by itself from a
// reserve of 20.
TEST(WeaponTemplates, EveryWeaponHurtsAndReloadsByItself) {
  // The distance is per weapon because reach differs: the knife has to stand at 1.2, while the
  // rifle is tried at 25.
  struct Case {
    const char* name;
    float distance;
  } cases[] = {{"weapons/Knife", 1.2f}, {"weapons/Pistol", 8},  {"weapons/Revolver", 8},  {"weapons/Shotgun", 6},
               {"weapons/MP5", 10},     {"weapons/AK47", 10},   {"weapons/M4Rifle", 10},  {"weapons/SniperRifle", 25}};
  for (const Case& c : cases) {
    WeaponWorld w(60, assets());
    WeaponBehavior* gun = w.armFrom(c.name);
    // A swing delay above zero is what marks a melee weapon here. It gets no single round to fire,
    // and its ammo is expected to stay at 20.
    const bool melee = gun->meleeSwingDelay > 0;
    if (!melee) gun->bulletsLeft = 1;
    gun->ammo = 20;
    fps::NpcController* npc = w.npc(c.distance, "Flesh");
    npc->hitPoints = 1000;
    w.hold(true);
    w.run(1.0);
    // Released before the long wait, so that the refilled magazine is not fired again and the
    // counts below hold still.
    w.hold(false);
    EXPECT_LT(npc->hitPoints, 1000) << c.name;
    w.run(8);
    if (melee) {
      EXPECT_EQ(gun->ammo, 20) << c.name;  // a knife uses nothing up
      continue;
    }
    // The reload starts from an empty magazine, so it takes a full clip or the whole reserve,
    // whichever is smaller. A clip of 12 ends as 12 with 8 left over; a clip of 30 ends as 20 with
    // 0.
    const int refill = std::min(gun->bulletsPerClip, 20);
    EXPECT_EQ(gun->bulletsLeft, refill) << c.name;
    EXPECT_EQ(gun->ammo, 20 - refill) << c.name;
  }
}

TEST(WeaponTemplates, TheMuzzleFlashesAtAShotAndFades) {
  WeaponWorld w(60, assets());
  WeaponBehavior* gun = w.armFrom("weapons/Pistol");
  auto* flash = gun->muzzleFlash->getComponent<MeshRenderer>();
  auto* light = gun->muzzleLightObj->getComponent<Light>();
  ASSERT_TRUE(flash && light);
  EXPECT_FALSE(flash->enabled());
  EXPECT_FALSE(light->enabled());
  w.hold(true);
  w.frames(1);
  // One round gone from a magazine of 12 proves that the shot fell in this very frame, which the
  // brightness checks below depend on.
  ASSERT_EQ(gun->bulletsLeft, 11);
  EXPECT_TRUE(flash->enabled());
  EXPECT_TRUE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity, 8);
  // Kept as the starting value for the fade check; the range leaves room for the fading already
  // done within the frame of the shot.
  const float alpha = flash->getColor("_TintColor")->a;
  EXPECT_GE(alpha, 0.4f);
  EXPECT_LE(alpha, 0.5f);
  // Three frames at 60 a second are 0.05 s: long enough for the flash to have faded a little,
  // short enough for the light to be still at full strength.
  w.frames(3);
  EXPECT_LT(flash->getColor("_TintColor")->a, alpha);
  EXPECT_FLOAT_EQ(light->intensity, 8);  // full for the first 0.1 s
  w.run(0.3);
  EXPECT_FALSE(flash->enabled());  // a semi-automatic flash lasts about 0.13 s
  EXPECT_FALSE(light->enabled());
}

TEST(WeaponTemplates, TheGrenadeIsThrownOnReleaseAndExplodes) {
  WeaponWorld w(60, assets());
  WeaponBehavior* gun = w.armFrom("weapons/Grenades");
  gun->ammo = 2;
  fps::NpcController* npc = w.npc(6);
  w.hold(true);
  w.run(1.0);
  w.hold(false);
  // The throw comes some time after the release, so the ammo is checked after another second, not
  // at once.
  w.run(1.0);
  ASSERT_EQ(gun->ammo, 1);
  // The gun's projectile field still points at the grenade it threw, which is how the test follows
  // it to the explosion.
  auto* grenade = gun->projectile->getComponent<fps::Grenade>();
  ASSERT_NE(grenade, nullptr);
  w.run(4);
  EXPECT_TRUE(grenade->exploded);
  EXPECT_LT(npc->hitPoints, 100);
}

}  // namespace

namespace {

// Every gun looks like the gun it is, in hand and lying on the ground: several parts, among
// them the ones that tell the guns apart, the hands only on the one in hand, and the one on
// the ground inside the pick-up's reach box.
TEST(WeaponTemplates, EachGunIsBuiltOfItsPartsInHandAndOnTheGround) {
  struct Case {
    const char* gun;
    std::vector<const char*> parts;
  };
  const Case cases[] = {{"Pistol", {"Slide", "Grip", "Magazine", "TriggerGuard"}},
                        {"Revolver", {"Barrel", "Cylinder", "Hammer", "Grip"}},
                        {"Shotgun", {"Barrel", "Pump", "MagazineTube", "Stock"}},
                        {"MP5", {"Receiver", "Magazine", "Handguard", "ButtPlate"}},
                        {"AK47", {"Barrel", "Magazine", "Handguard", "Stock"}},
                        {"M4Rifle", {"Barrel", "Magazine", "Handguard", "Stock"}},
                        {"SniperRifle", {"Barrel", "Scope", "BoltHandle", "Stock"}}};
  WeaponWorld w(60, assets());
  // Registered before the loop instantiates the first pick-up, since the prefabs are built from
  // component types known by name.
  w.engine->types().add<WeaponPickup>("WeaponPickup");
  // Counts direct children that carry a MeshRenderer; deeper descendants and bare transforms add
  // nothing.
  const auto drawnParts = [](const GameObject& model) {
    int n = 0;
    for (const Transform* child : model.transform().children())
      n += child->gameObject().getComponent<MeshRenderer>() != nullptr;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    const std::string held = std::string("weapons/") + c.gun, lying = std::string("pickups/") + c.gun;
    GameObject* weapon = w.engine->instantiate(Prefab{held, w.engine->prefabs().get(held)});
    // Only the hierarchy is looked at, so the weapon is switched off instead of being armed.
    weapon->setActive(false);
    const Transform* model = weapon->transform().find("Pose/Mesh/Model");
    ASSERT_NE(model, nullptr);
    EXPECT_GE(drawnParts(model->gameObject()), 10);
    for (const char* part : c.parts) EXPECT_NE(model->find(part), nullptr) << part;
    EXPECT_NE(model->find("RightHand"), nullptr) << "held in a hand";

    GameObject* pickup = w.engine->instantiate(Prefab{lying, w.engine->prefabs().get(lying)});
    const Transform* onGround = pickup->transform().find("Model");
    ASSERT_NE(onGround, nullptr);
    EXPECT_GE(drawnParts(onGround->gameObject()), 6);
    for (const char* part : c.parts) EXPECT_NE(onGround->find(part), nullptr) << part;
    EXPECT_EQ(onGround->find("RightHand"), nullptr) << "no hands on the ground";
    // Half the box on each axis plus a margin of 0.05: a box 1 wide lets a part sit up to 0.55
    // from the pick-up's position. It is the part's origin that is measured, not its outline.
    const Vec3 reach = pickup->getComponent<BoxCollider>()->size * 0.5f + Vec3(0.05f);
    for (const Transform* part : onGround->children()) {
      const Vec3 at = glm::abs(part->position() - pickup->transform().position());
      EXPECT_TRUE(at.x <= reach.x && at.y <= reach.y && at.z <= reach.z)
          << part->gameObject().name() << " at " << at.x << ", " << at.y << ", " << at.z << " of " << reach.x << ", " << reach.y << ", " << reach.z;
    }
    // All cases share one world, so both objects are removed and a frame is run before the next
    // gun is built.
    w.engine->destroy(weapon);
    w.engine->destroy(pickup);
    w.engine->frame();
  }
}

}  // namespace
