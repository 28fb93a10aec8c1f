// Weapon pick-ups on the player rig of WeaponFixture: a carried rifle in slot 0 and spare
// slots with guns that are not carried yet; pick-ups a metre and a half in front of the eye.
#include <gtest/gtest.h>

#include <algorithm>

#include "WeaponFixture.h"
#include "platform/fps/CameraMotion.h"
#include "platform/fps/Projectile.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/indicator/Indicator.h"
#include "platform/physics/Collider.h"
#include "weapons/BottleController.h"
#include "weapons/WeaponPickup.h"

using namespace platform;
using weapons_test::WeaponWorld;

namespace {

struct PickupWorld {
  explicit PickupWorld(int spareSlots = 2) : w(60, COMMANDO_ASSETS) {
    w.engine->types().add<WeaponPickup>("WeaponPickup");
    indicator::registerIndicatorTypes(w.engine->types());
    indicators = w.engine->createObject("Indicators")->addComponent<indicator::TargetIndicator>();
    w.arm([&](WeaponBehavior& rifle) {
      rifle.gameObject().setName("MP5");  // drops leave the template pickups/MP5
      for (int i = 0; i < spareSlots; ++i) spare.push_back(addGun("Spare " + std::to_string(i + 1)));
    });
    w.character->usableProbe = WeaponPickup::probe(*w.engine);
    prompt = w.engine->createObject("Prompt");
    prompt->setActive(false);
    w.input->ItemPickUpObj = prompt;
    w.input->ItemInfoTxt = w.engine->createObject("Info")->addComponent<ui::Text>();
  }

  WeaponBehavior* addGun(const std::string& name) {
    GameObject* o = w.engine->createObject(name, w.weapons);
    o->setActive(false);
    auto* g = o->addComponent<WeaponBehavior>();
    g->bulletsPerClip = g->bulletsToReload = 30;
    g->maxAmmo = 999;
    g->fireSnd = "gunshot_rifle";
    g->readySnd = "ready";
    g->useTracers = false;
    g->bulletMask = ~(1 << 8);
    w.inventory->weaponOrder.push_back(o);
    return g;
  }

  // A pick-up `distance` metres ahead of the eye (the camera looks along +Z at 1.6 m).
  WeaponPickup* pickup(int weaponNumber, bool removeOnUse = true, float distance = 1.5f, const std::string& name = "Gun") {
    GameObject* o = w.engine->createObject(name + " Pickup");
    o->setTag("Usable");
    o->transform().setPosition({0, 1.6f, distance});
    o->addComponent<BoxCollider>()->size = Vec3(0.6f, 0.3f, 0.3f);
    o->getComponent<BoxCollider>()->refresh();
    auto* p = o->addComponent<WeaponPickup>();
    p->weaponNumber = weaponNumber;
    p->removeOnUse = removeOnUse;
    p->NameOfItem = name;
    p->fullSound = "dry_click";
    p->pickupSound = "ready";
    w.frames(2);  // its set-up and a physics step
    return p;
  }

  void use() {
    w.input->PickWeapon(true);
    w.frames(1);
    w.input->PickWeapon(false);
    w.frames(1);
  }

  WeaponWorld w;
  indicator::TargetIndicator* indicators = nullptr;
  std::vector<WeaponBehavior*> spare;
  GameObject* prompt = nullptr;
};

TEST(WeaponPickup, TakingAGunCarriesAndSelectsItAndClearsThePickup) {
  PickupWorld p;
  WeaponPickup* pick = p.pickup(2, true, 1.5f, "Spare Gun");
  Ref<GameObject> pickObj = &pick->gameObject();
  EXPECT_EQ(p.indicators->typeOf(*pickObj), WeaponPickup::kIndicatorType);
  EXPECT_EQ(pick->weaponObj.get(), &p.spare[1]->gameObject());

  p.use();
  EXPECT_TRUE(p.spare[1]->haveWeapon);
  EXPECT_FALSE(p.spare[1]->dropWillDupe);
  EXPECT_TRUE(p.w.weapon->haveWeapon) << "room was left, nothing is dropped";
  EXPECT_FALSE(pickObj) << "a single-use pick-up goes when taken";
  EXPECT_EQ(p.indicators->trackedCount(), 0);
  p.w.run(0.5);
  EXPECT_EQ(p.w.inventory->currentWeapon, 2);
  EXPECT_TRUE(p.spare[1]->gameObject().activeSelf());
  EXPECT_FALSE(p.w.weaponObject->activeSelf());
}

TEST(WeaponPickup, AmmunitionTopsTheReserveUpToItsCapacity) {
  struct Case {
    const char* what;
    int ammo;
    bool removeOnUse;
    float melee;
    int ammoAfter;
    bool pickupStays;
  };
  for (const Case& c : {Case{"one magazine capped at the maximum", 990, true, 0, 999, false},
                        Case{"a full magazine's worth", 100, true, 0, 130, false},
                        Case{"a full reserve leaves it lying", 999, true, 0, 999, true},
                        Case{"a permanent supply gives no ammunition", 100, false, 0, 100, true},
                        Case{"a melee weapon takes none", 100, true, 0.3f, 100, true}}) {
    SCOPED_TRACE(c.what);
    PickupWorld p;
    WeaponBehavior& owned = *p.spare[0];
    owned.haveWeapon = true;
    owned.ammo = c.ammo;
    owned.meleeSwingDelay = c.melee;
    Ref<GameObject> pickObj = &p.pickup(1, c.removeOnUse)->gameObject();
    const size_t fullSounds = p.w.sounds("dry_click").size();
    p.use();
    EXPECT_EQ(owned.ammo, c.ammoAfter);
    EXPECT_EQ(static_cast<bool>(pickObj), c.pickupStays);
    EXPECT_EQ(p.w.sounds("dry_click").size() > fullSounds, c.pickupStays) << "the full sound marks a refusal";
    EXPECT_EQ(p.indicators->trackedCount(), 0) << "the marker goes even when the pick-up stays";
    EXPECT_EQ(p.w.inventory->currentWeapon, 0) << "a top-up selects nothing";
  }
}

TEST(WeaponPickup, PromptFollowsTheLookWithinReach) {
  PickupWorld p;
  WeaponPickup* pick = p.pickup(1, true, 1.5f, "Spare Rifle");
  p.w.frames(1);
  EXPECT_TRUE(p.prompt->activeSelf());
  EXPECT_EQ(p.w.input->ItemInfoTxt->text(), "Spare Rifle");
  EXPECT_TRUE(p.w.character->pickUpReticle);

  // Aside, the ray misses it.
  pick->transform().setPosition({2, 1.6f, 1.5f});
  p.w.frames(2);
  EXPECT_FALSE(p.prompt->activeSelf());
  EXPECT_FALSE(p.w.character->pickUpReticle);

  // Straight ahead again but out of reach.
  pick->transform().setPosition({0, 1.6f, p.w.character->reachDistance + 1});
  p.w.frames(2);
  EXPECT_FALSE(p.prompt->activeSelf());

  // Within reach but not tagged usable.
  pick->transform().setPosition({0, 1.6f, 1.5f});
  pick->gameObject().setTag("Untagged");
  p.w.frames(2);
  EXPECT_FALSE(p.prompt->activeSelf());
  pick->gameObject().setTag("Usable");
  p.w.frames(1);
  EXPECT_TRUE(p.prompt->activeSelf());

  // The use control out of reach takes nothing.
  pick->transform().setPosition({0, 1.6f, p.w.character->reachDistance + 1});
  p.w.frames(2);
  p.use();
  EXPECT_FALSE(p.spare[0]->haveWeapon);
}

TEST(WeaponPickup, HoldingTheUseControlTakesOnlyOnce) {
  PickupWorld p;
  p.spare[0]->haveWeapon = true;
  p.spare[0]->ammo = 0;
  p.pickup(1, true, 1.5f, "First");
  p.pickup(1, true, 2.0f, "Second");  // behind the first, taken next
  p.w.input->PickWeapon(true);
  p.w.frames(5);
  EXPECT_EQ(p.spare[0]->ammo, 30);
  p.w.input->PickWeapon(false);
  p.w.frames(1);
  p.use();
  EXPECT_EQ(p.spare[0]->ammo, 60);
}

TEST(WeaponPickup, FullInventoryMakesRoomFromTheCurrentWeapon) {
  for (bool permanent : {false, true}) {
    SCOPED_TRACE(permanent ? "permanent pick-up" : "single-use pick-up");
    PickupWorld p;
    p.w.inventory->maxWeapons = 1;  // the rifle alone fills it
    Ref<GameObject> pickObj = &p.pickup(2, !permanent)->gameObject();
    p.use();
    EXPECT_FALSE(p.w.weapon->haveWeapon);
    EXPECT_TRUE(p.spare[1]->haveWeapon);
    EXPECT_EQ(p.spare[1]->dropWillDupe, permanent);
    EXPECT_EQ(static_cast<bool>(pickObj), permanent);
    // A single-use pick-up swaps for the dropped rifle's own pick-up; a permanent one leaves
    // no copy of the rifle.
    GameObject* dropped = p.w.engine->world().find("MP5 Pickup");
    EXPECT_EQ(dropped != nullptr, !permanent);
    if (dropped) {
      EXPECT_EQ(dropped->getComponent<WeaponPickup>()->weaponNumber, 4);
    }
    p.w.run(0.5);
    EXPECT_EQ(p.w.inventory->currentWeapon, 2);
  }
}

TEST(WeaponPickup, UndroppableCurrentWeaponMakesRoomWithTheNextDroppableOne) {
  PickupWorld p(3);
  p.w.weapon->droppable = false;
  p.spare[0]->droppable = false;
  p.spare[0]->haveWeapon = true;
  p.spare[1]->haveWeapon = true;
  p.w.inventory->maxWeapons = 3;
  WeaponPickup* pick = p.pickup(3);
  pick->PickUpItem();  // as the use control would; the pick-up goes at the end of the frame
  EXPECT_EQ(pick->weaponToDrop, 2);
  p.w.frames(1);
  EXPECT_FALSE(p.spare[1]->haveWeapon);
  EXPECT_TRUE(p.spare[0]->haveWeapon);
  EXPECT_TRUE(p.w.weapon->haveWeapon);
  EXPECT_TRUE(p.spare[2]->haveWeapon);
}

TEST(WeaponPickup, ArrowsStuckInATakenPickupFallFree) {
  PickupWorld p;
  WeaponPickup* pick = p.pickup(1);
  GameObject* arrow = p.w.engine->createObject("Arrow", &pick->gameObject());
  arrow->transform().setLocalPosition({0.2f, 0.3f, 0});
  auto* body = arrow->addComponent<Rigidbody>();
  body->isKinematic = true;
  body->applySettings();
  auto* box = arrow->addComponent<BoxCollider>();
  box->size = Vec3(0.05f, 0.05f, 0.5f);
  box->isTrigger = true;
  box->refresh();
  arrow->addComponent<fps::Projectile>();
  p.w.frames(2);
  const float heightBefore = arrow->transform().position().y;

  p.use();
  p.w.run(0.5);
  ASSERT_FALSE(arrow->destroyed());
  EXPECT_EQ(arrow->transform().parent(), nullptr);
  EXPECT_TRUE(arrow->compareTag("Usable"));
  EXPECT_FALSE(box->isTrigger);
  EXPECT_LT(arrow->transform().position().y, heightBefore - 0.3f) << "it drops under gravity";
}

TEST(WeaponPickup, TimedRemovalWaitsItsTime) {
  PickupWorld p;
  WeaponPickup* pick = p.pickup(1);
  Ref<GameObject> obj = &pick->gameObject();
  ASSERT_TRUE(pick->startRoutine("DestroyWeapon", 1.0));
  p.w.run(0.9);
  EXPECT_TRUE(obj);
  p.w.run(0.2);
  EXPECT_FALSE(obj);
}

}  // namespace

namespace {

// The bottle levels as templates: the weapon's set-up counts their bottles, and a bottle
// struck in the line of fire breaks into its hidden first child.
TEST(BottleLevels, WeaponCountsAndBreaksTheTemplatesBottles) {
  struct Case {
    const char* level;
    int bottles;
  };
  for (const Case& c : {Case{"levels/Level5", 5}, Case{"levels/Level6", 7}}) {
    SCOPED_TRACE(c.level);
    WeaponWorld w(60, COMMANDO_ASSETS);
    w.engine->types().add<BottleController>("BottleController");
    GameObject* level = w.engine->instantiate(Prefab{c.level, w.engine->prefabs().get(c.level)});
    w.makeWeapon();
    w.frames(3);  // colliders join the physics world in the fixed step
    const auto bottles = w.engine->world().findGameObjectsWithTag("bottleYellow");
    ASSERT_EQ(static_cast<int>(bottles.size()), c.bottles);
    for (GameObject* b : bottles) {
      ASSERT_GT(b->transform().childCount(), 0u);
      EXPECT_FALSE(b->transform().child(0)->gameObject().activeSelf()) << b->name() << ": broken bottle shows";
      ASSERT_NE(b->getComponent<BottleController>(), nullptr);
      EXPECT_EQ(b->getComponent<BottleController>()->bottleModel.get(), b);
      // Standing on something: a ray straight down just beside its foot meets a collider.
      const Vec3 foot = b->transform().position() + Vec3(0.1f, -0.16f, 0);
      const auto below = w.physics->raycast(foot, {0, -1, 0}, 0.1f);
      EXPECT_TRUE(below.has_value()) << b->name() << " floats";
    }
    w.run(2.5);
    EXPECT_EQ(w.weapon->totalTarget, c.bottles);
    EXPECT_EQ(w.weapon->ammo, std::min(c.bottles + 2, w.weapon->maxAmmo));
    EXPECT_TRUE(w.engine->log().contains("TOtal Targets = " + std::to_string(c.bottles)));

    // Move the level so that the first bottle stands on the eye's line of fire two metres
    // ahead, then shoot it.
    GameObject* first = bottles.front();
    const Vec3 at = first->transform().position();
    level->transform().setPosition(Vec3(0, 1.6f, 2) - at);
    w.frames(2);
    w.hold(true);
    w.frames(3);
    w.hold(false);
    w.frames(2);
    EXPECT_EQ(w.weapon->totalTarget, c.bottles - 1);
    EXPECT_TRUE(first->transform().child(0)->gameObject().activeSelf());
    EXPECT_TRUE(w.engine->log().contains("Remaining Bottles =" + std::to_string(c.bottles - 1)));
  }
}

}  // namespace

namespace {

// Every gun's pick-up template (also what the inventory leaves when it drops that gun) gives
// the gun of the same name in the player's inventory, and builds as a usable pick-up.
TEST(PickupTemplates, EachGivesTheGunItIsNamedAfter) {
  WeaponWorld w(60, COMMANDO_ASSETS);
  w.engine->types().add<WeaponPickup>("WeaponPickup");
  auto weapons = w.engine->prefabs().get("weapons/Weapons");
  std::vector<std::string> order;
  for (const auto& c : weapons->components)
    if (c.type == "WeaponInventory") order = c.fields.at("weaponOrder").get<std::vector<std::string>>();
  ASSERT_EQ(order.size(), 8u);
  struct Case {
    const char* pickup;
    const char* gun;
  };
  for (const Case& c : {Case{"Pistol", "Pistol"}, Case{"Revolver", "Revolver"}, Case{"Shotgun", "Shotgun"},
                        Case{"MP5", "MP5"}, Case{"AK47", "AK47"}, Case{"M4Rifle", "M4Rifle"},
                        Case{"SniperRifle", "SniperRifle"}, Case{"PistolAmmo", "Pistol"}}) {
    SCOPED_TRACE(c.pickup);
    const std::string name = std::string("pickups/") + c.pickup;
    GameObject* o = w.engine->instantiate(Prefab{name, w.engine->prefabs().get(name)});
    auto* p = o->getComponent<WeaponPickup>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(o->compareTag("Usable"));
    EXPECT_NE(o->getComponent<Collider>(), nullptr);
    EXPECT_FALSE(p->getNameOfItem().empty());
    const auto slot = std::find(order.begin(), order.end(), c.gun) - order.begin();
    EXPECT_EQ(p->weaponNumber, slot);
  }
}

}  // namespace
