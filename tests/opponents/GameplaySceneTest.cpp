// Level 1 of the shipped gameplay scene, played the way the game plays it: the level controller switches the level on and places the player,
// gunfire near a guard gives the player away, and three head shots end the level.
#include <gtest/gtest.h>

#include "support/ShippedGameplay.h"
#include "weapons/WeaponPickup.h"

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
#include "opponents/Damage.h"
#include "opponents/OpponentTypes.h"
#include "opponents/TerroristAI.h"
#include "platform/anim/Anim.h"
#include "platform/audio/AudioTypes.h"
#include "platform/controls/Controls.h"
#include "platform/engine/SceneFile.h"
#include "platform/fps/Fps.h"
#include "platform/fps/HitEffects.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/indicator/Indicator.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "weapons/GunDataManager.h"
#include "weapons/InputControl.h"

using namespace platform;

namespace {

struct GameplayLevel1 : testing_support::ShippedGameplay {
  void SetUp() override { loadGameplay(0); }
};

TEST_F(GameplayLevel1, GunfireGivesThePlayerAwayAndThreeHeadShotsEndTheLevel) {
  auto soldiers = engine.world().findObjectsOfType<TerroristAI>();
  ASSERT_EQ(soldiers.size(), 3u) << "only the selected level's soldiers are out";
  auto* player = engine.world().findObjectOfType<fps::PlayerCharacter>();
  auto* indicator = engine.world().findObjectOfType<indicator::TargetIndicator>();
  ASSERT_TRUE(player && indicator);
  // The level's pick-ups are on the indicator too.
  const int pickups = static_cast<int>(engine.world().findObjectsOfType<WeaponPickup>().size());
  EXPECT_EQ(indicator->trackedCount(), 3 + pickups);
  for (TerroristAI* s : soldiers) {
    EXPECT_TRUE(s->agent->isOnNavMesh()) << s->gameObject().path();
    EXPECT_FALSE(s->isAlerted) << s->gameObject().path();
  }

  // A stray shot lands by the guard at the hut.
  TerroristAI* guard = engine.world().find("Level 1/Content/Guard")->getComponent<TerroristAI>();
  engine.createObject("Impacts")->addComponent<fps::HitEffects>()->ImpactEffects(
      nullptr, guard->transform().position() + Vec3(4, 0.2f, 0), false, false, {0, 1, 0});
  EXPECT_TRUE(guard->isAlerted);
  engine.runSeconds(3);
  EXPECT_LT(player->hitPoints, 100) << "the guard shoots back from its post";

  auto* manager = Vennik::GameManager::instance;
  ASSERT_NE(manager, nullptr);
  for (TerroristAI* s : soldiers) {
    s->transform().find("Model/Hips/Torso/Head")->gameObject().getComponent<Damage>()->ApplyDamage(1, {0, 0, 1});
    engine.frame();
  }
  EXPECT_EQ(manager->totalTarget, 0);
  EXPECT_EQ(manager->gameState, Vennik::GameState::Completed);
  EXPECT_EQ(indicator->trackedCount(), pickups);
  engine.runSeconds(3.5);
  EXPECT_TRUE(engine.log().contains("LevelCompelte")) << "the slow-motion window ended in the level-complete panel";
  // The last 2 s of the bodies ran partly in slow motion.
  engine.runSeconds(3);
  EXPECT_TRUE(engine.world().findObjectsOfType<TerroristAI>().empty()) << "the bodies are gone";
}

}  // namespace
