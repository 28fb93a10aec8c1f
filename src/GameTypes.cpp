/*
 * Fills one type registry with the components that scene files may name, so that a scene can ask
 * for a component by a string. The engine's groups go in first, then the game's own behaviours.
 * Larger families have their own register function, which is handed the same registry, while the
 * remaining classes are added here one by one. A new component class needs an entry here or in its
 * family's function before a scene can use it.
 */
#include "GameTypes.h"

#include "advertising/AdvertisingTypes.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "core/LevelComplete.h"
#include "core/LevelFailed.h"
#include "core/LevelObjective.h"
#include "core/LevelPause.h"
#include "core/Scriptlevelcomplete.h"
#include "crosspromo/CrosspromoTypes.h"
#include "demo/Spinner.h"
#include "frontend/MenuTypes.h"
#include "frontend/SceneBehaviourTypes.h"
#include "frontend/SoundController.h"
#include "opponents/OpponentTypes.h"
#include "platform/anim/Anim.h"
#include "platform/audio/AudioTypes.h"
#include "platform/controls/Controls.h"
#include "platform/fps/Fps.h"
#include "platform/indicator/Indicator.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "weapons/BottleController.h"
#include "weapons/GunDataManager.h"
#include "weapons/InputControl.h"
#include "weapons/WeaponPickup.h"
#include "weapons/WeaponTypes.h"

using namespace platform;

void registerGameTypes(TypeRegistry& r) {
  // The engine's own components.
  ui::registerUiTypes(r);
  controls::registerControlTypes(r);
  physics::registerPhysicsTypes(r);
  registerNavTypes(r);
  registerAnimTypes(r);
  audio::registerAudioTypes(r);
  fps::registerFpsTypes(r);
  registerWeaponTypes(r);
  indicator::registerIndicatorTypes(r);
  registerRenderTypes(r);
  // The game's behaviours.
  registerOpponentTypes(r);
  registerCrosspromoTypes(r);
  r.add<demo::Spinner>("Spinner");
  r.add<GameData>("GameData");
  // The string is the name scenes use, and it is independent of the C++ name: the namespace is
  // dropped here, as it is for demo::Spinner. Renaming the class leaves scenes working, but
  // changing the string breaks those that name it.
  r.add<Vennik::GameManager>("GameManager");
  r.add<GameplayController>("GameplayController");
  r.add<LevelObjective>("LevelObjective");
  r.add<LevelComplete>("LevelComplete");
  r.add<LevelFailed>("LevelFailed");
  r.add<LevelPause>("LevelPause");
  r.add<Scriptlevelcomplete>("Scriptlevelcomplete");
  r.add<InputControl>("InputControl");
  r.add<GunDataManager>("GunDataManager");
  r.add<WeaponPickup>("WeaponPickup");
  r.add<BottleController>("BottleController");
  registerAdvertisingTypes(r);
  r.add<SoundController>("SoundController");
  registerMenuTypes(r);
  registerSceneBehaviourTypes(r);
}
