// The shipped gameplay scene with the weapon set in the player's hands: the loadout as the
// scene carries it (or, until it does, as its lines below put it in), the pistol in hand
// after load, and a soldier-sized target in front of the player that falls to it.
#include <gtest/gtest.h>

#include "support/ShippedGameplay.h"

#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "core/LevelComplete.h"
#include "core/LevelFailed.h"
#include "core/LevelObjective.h"
#include "core/LevelPause.h"
#include "core/Store.h"
#include "frontend/SoundController.h"
#include "opponents/OpponentTypes.h"
#include "platform/anim/Anim.h"
#include "platform/audio/AudioTypes.h"
#include "platform/controls/Controls.h"
#include "platform/engine/SceneFile.h"
#include "platform/fps/Fps.h"
#include "platform/fps/NpcController.h"
#include "platform/fps/DamageTarget.h"
#include "platform/indicator/Indicator.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "weapons/GunDataManager.h"
#include "weapons/InputControl.h"
#include "weapons/WeaponBehavior.h"
#include "weapons/WeaponTypes.h"

using namespace platform;

namespace {

struct GameplayWeapons : testing_support::ShippedGameplay {
  void SetUp() override { loadGameplay(0); }
};

TEST_F(GameplayWeapons, ThePlayerHoldsThePistolAndATargetInFrontFallsToIt) {
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  ASSERT_NE(inventory, nullptr);
  ASSERT_EQ(inventory->weaponOrder.size(), 8u);
  engine.runSeconds(2.5);
  // Only the weapon in hand is out, and every weapon set itself up at load.
  auto* pistol = inventory->weaponOrder[1]->getComponent<WeaponBehavior>();
  ASSERT_NE(pistol, nullptr);
  EXPECT_TRUE(pistol->gameObject().activeInHierarchy());
  for (int slot : {0, 2, 3, 4, 5, 6, 7}) {
    auto* other = inventory->weaponOrder[slot]->getComponent<WeaponBehavior>();
    EXPECT_FALSE(other->gameObject().activeSelf()) << slot;
    EXPECT_TRUE(other->started()) << slot;
    EXPECT_EQ(other->weaponNumber, slot);
  }

  // A target of flesh on the character layer, 8 m ahead of the eye.
  Transform& eye = engine.world().findWithTag("MainCamera")->transform();
  GameObject* target = engine.createObject("Target");
  target->setLayer(13);
  target->setTag("Flesh");
  target->transform().setPosition(eye.position() + eye.forward() * 8.0f);
  target->transform().setRotation(eye.rotation());
  auto* box = target->addComponent<BoxCollider>();
  box->size = {1, 2, 0.4f};
  box->refresh();
  auto* npc = target->addComponent<fps::NpcController>();
  auto* body = target->addComponent<fps::DamageTarget>();
  body->kind = fps::DamageKind::NpcBody;
  body->npc = npc;

  pistol->ammo = 24;
  auto* input = engine.world().findObjectOfType<InputControl>();
  auto* look = engine.world().findObjectOfType<fps::LookControl>();
  for (int press = 0; press < 4 && !npc->dead; ++press) {
    look->lookAt(target->transform().position());  // back on target after the climb of the last shot
    input->Fire_UI(true);
    engine.runSeconds(0.1);
    input->Fire_UI(false);
    engine.runSeconds(0.3);
  }
  EXPECT_TRUE(npc->dead) << npc->hitPoints << " hits " << body->hits;
  EXPECT_EQ(pistol->bulletsLeft, 12 - 4);
  EXPECT_GT(pistol->FPSPlayerComponent->lastHitTime, 0);
}

TEST_F(GameplayWeapons, TheGrenadeButtonThrowsOffHandAndThePistolComesBack) {
  auto* inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
  engine.runSeconds(2.5);
  auto* grenades = inventory->grenadeWeapon->getComponent<WeaponBehavior>();
  auto* pistol = inventory->weaponOrder[1]->getComponent<WeaponBehavior>();
  grenades->haveWeapon = true;
  grenades->ammo = 2;
  auto* input = engine.world().findObjectOfType<InputControl>();
  input->ThrowGrenades(true);
  engine.runSeconds(1.5);
  EXPECT_TRUE(inventory->offhandThrowActive);
  EXPECT_TRUE(grenades->gameObject().activeInHierarchy());
  EXPECT_GT(grenades->fireHoldMult, 0.2f);
  input->ThrowGrenades(false);
  engine.runSeconds(2);
  EXPECT_EQ(grenades->ammo, 1);
  ASSERT_TRUE(grenades->projectile);
  EXPECT_FALSE(inventory->offhandThrowActive);
  EXPECT_TRUE(pistol->gameObject().activeInHierarchy());
  EXPECT_FALSE(grenades->gameObject().activeInHierarchy());
  // Back from a throw the pistol is ready sooner than after a normal switch.
  EXPECT_NEAR(pistol->readyTimeAmt, pistol->readyTime * pistol->offhandThrowReadyMod, 1e-6);
}

}  // namespace
