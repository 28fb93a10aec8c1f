/*
 * Enters the component types of the first-person framework in a type registry, each under a string
 * name. The one function holds nothing but these calls, and the includes bring in the class
 * definitions that the template calls need. It has to run before anything looks up one of these
 * names in the registry.
 */
#include "platform/fps/Fps.h"

#include "platform/fps/AimPivot.h"
#include "platform/fps/AmmoReadout.h"
#include "platform/fps/BodyModel.h"
#include "platform/fps/CameraMotion.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/DecalMark.h"
#include "platform/fps/Grenade.h"
#include "platform/fps/HitDirectionMarker.h"
#include "platform/fps/HitEffects.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/NpcController.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/Projectile.h"
#include "platform/fps/RigAnchor.h"
#include "platform/fps/ShellCasing.h"
#include "platform/fps/SightsControl.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"

namespace platform::fps {

void registerFpsTypes(TypeRegistry& r) {
  // The name is given apart from the type, so renaming a class leaves its registered name
  // unchanged until the string is edited too. A new component needs a line here as well as its
  // include above.
  r.add<FirearmState>("FirearmState");
  r.add<LookControl>("LookControl");
  r.add<PlayerCharacter>("PlayerCharacter");
  r.add<PlayerMotor>("PlayerMotor");
  r.add<WeaponInventory>("WeaponInventory");
  r.add<CameraMotion>("CameraMotion");
  r.add<SightsControl>("SightsControl");
  r.add<AimPivot>("AimPivot");
  r.add<BodyModel>("BodyModel");
  r.add<AmmoReadout>("AmmoReadout");
  r.add<HitEffects>("HitEffects");
  r.add<DecalMark>("DecalMark");
  r.add<PooledSpawner>("PooledSpawner");
  r.add<ShellCasing>("ShellCasing");
  r.add<Projectile>("Projectile");
  r.add<Grenade>("Grenade");
  r.add<DamageTarget>("DamageTarget");
  r.add<NpcController>("NpcController");
  r.add<WeaponSway>("WeaponSway");
  r.add<HitDirectionMarker>("HitDirectionMarker");
  r.add<RigAnchor>("RigAnchor");
}

}  // namespace platform::fps
