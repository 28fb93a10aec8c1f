/*
 * Moves a player in and out of trigger boxes and checks how scripts react, and times an object
 * that destroys itself. Each test builds its own scene on the soldier world, moves the player by
 * position and lets a few frames run before it looks at the result.
 */
#include "SoldierFixture.h"
#include "opponents/EdgeClimbTriggerActivate.h"
#include "opponents/PlayerCollisionDetection.h"
#include "opponents/TerroristDead.h"

namespace opponents_testing {
namespace {

// Stands in for the horse-riding controller: all a ride volume needs of it is its button.
class HorseController : public Component {
 public:
  Ref<GameObject> rideButton;
  static void describe(TypeBuilder<HorseController>& t) { t.field("rideButton", &HorseController::rideButton); }
};

struct TriggerVolumes : SoldierWorld {
  // The box starts as an ordinary one, so refresh() comes after isTrigger is set.
  GameObject* volume(const std::string& name, const Vec3& at, const std::string& tag = "Untagged") {
    GameObject* v = box(name, at, {2, 2, 2});
    v->setTag(tag);
    auto* c = v->getComponent<BoxCollider>();
    c->isTrigger = true;
    c->refresh();
    return v;
  }
  void walkTo(const Vec3& at) {
    placePlayer(at);
    // Entering and leaving are noticed while frames run, so checks come after them.
    engine.runFrames(3);
  }
};

TEST_F(TriggerVolumes, DeathSoundObjectRemovesItselfAfterItsLifetime) {
  GameObject* o = engine.createObject("Death Sound");
  o->addComponent<audio::AudioSource>()->playOnAwake = false;
  auto* dead = o->addComponent<TerroristDead>();
  dead->DeadSounds = {"death_aargh", "death_ugh", "death_no"};
  Ref<GameObject> alive = o;
  // The two waits bracket the lifetime: present at 2.9 s, gone by 3.1 s. The last check reads only
  // the Ref, because o and dead point to destroyed objects by then.
  seconds(2.9);
  EXPECT_TRUE(alive);
  EXPECT_EQ(dead->Audios, o->getComponent<audio::AudioSource>());
  seconds(0.2);
  EXPECT_FALSE(alive);
}

TEST_F(TriggerVolumes, EdgeClimbEnablesItsTriggerForGood) {
  GameObject* edge = volume("Edge", {10, 1, 0});
  GameObject* climb = volume("Climb", {20, 1, 0});
  auto* climbTrigger = climb->getComponent<BoxCollider>();
  climbTrigger->setEnabled(false);
  edge->addComponent<EdgeClimbTriggerActivate>()->triggerToActivate = climbTrigger;
  walkTo({0, 0, 0});
  EXPECT_FALSE(climbTrigger->enabled());
  // The player never goes near x = 20, so only the edge volume can have enabled the climb trigger.
  walkTo({10, 0, 0});
  EXPECT_TRUE(climbTrigger->enabled());
  walkTo({0, 0, 0});
  EXPECT_TRUE(climbTrigger->enabled()) << "never switched off again";
}

TEST_F(TriggerVolumes, RideVolumesShowTheRideButtonWhileThePlayerIsInside) {
  engine.types().add<HorseController>("HorseController");
  GameObject* button = engine.createObject("RideButton");
  button->setActive(false);
  engine.createObject("Horse")->addComponent<HorseController>()->rideButton = button;
  auto* detection = player->addComponent<PlayerCollisionDetection>();
  volume("Ride Point", {10, 1, 0}, "Ride");
  volume("Plain Volume", {-10, 1, 0});
  // Nothing here assigns horseController. The component finds it during these frames, which is why
  // the horse is built first.
  walkTo({0, 0, 0});
  ASSERT_TRUE(detection->horseController);
  walkTo({-10, 0, 0});
  EXPECT_FALSE(button->activeSelf()) << "only volumes tagged Ride count";
  walkTo({10, 0, 0});
  EXPECT_TRUE(button->activeSelf());
  walkTo({0, 0, 0});
  EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace opponents_testing
