#include "platform/fps/Fps.h"

#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/WeaponInventory.h"

namespace platform::fps {

void registerFpsTypes(TypeRegistry& r) {
  r.add<FirearmState>("FirearmState");
  r.add<LookControl>("LookControl");
  r.add<PlayerCharacter>("PlayerCharacter");
  r.add<PlayerMotor>("PlayerMotor");
  r.add<WeaponInventory>("WeaponInventory");
}

}  // namespace platform::fps
