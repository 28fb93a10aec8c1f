#pragma once
// The weapon held in front of the eye: where the weapon-inventory object sits (hip, sights,
// sprint pose, lowered for climbing), the zoom of the camera lens and of the look speed,
// and the side sway and walking bob that the weapon's own roll reads back. Its reloading
// flag is the one the weapon raises while a reload runs; zoom is refused meanwhile.
#include "platform/engine/Engine.h"

namespace platform::fps {

class CameraMotion;
class FirearmState;
class PlayerCharacter;
class WeaponInventory;

class SightsControl : public Component {
 public:
  bool reloading = false;
  float climbOffset = 0;      // vertical offset of the weapon model (lowered for climbing)
  float sideSway = 0;         // current sideways sway, -1..1
  float dampedBobX = 0;       // horizontal walking bob, smoothed
  float zoomSpeed = 8;        // how fast the lens and the weapon move between poses, 1/s
  float bobSpeed = 9;         // radians of bob phase per second at walking speed
  float bobAmount = 0.012f;   // metres at full bob
  Ref<CameraMotion> cameraMotion;
  Ref<WeaponInventory> inventory;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<SightsControl>& t);

 private:
  Vec3 restPosition_{0};
  float bobPhase_ = 0;
};

}  // namespace platform::fps
