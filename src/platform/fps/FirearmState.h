#pragma once
// What the framework needs to know of any gun: whether it is carried, its ammunition, and
// the per-weapon tuning that the sights, the sway and the camera read from the weapon in
// hand (placement, zoom, kick-back, sway). The game's weapon behaviour builds on it and
// adds everything about shooting.
#include "platform/engine/Engine.h"

namespace platform::fps {

class FirearmState : public Component {
 public:
  bool haveWeapon = false;  // carried
  int bulletsLeft = 0;      // rounds in the magazine
  int ammo = 0;             // reserve rounds
  int maxAmmo = 0;          // reserve capacity
  int bulletsPerClip = 0;
  int weaponNumber = 0;     // position in the inventory

  // The next selection returns from an off-hand grenade throw (set by the inventory).
  bool isOffhandThrow = false;

  // Placement of the weapon model in front of the camera, per pose.
  float weaponUnzoomXPosition = -0.02f, weaponUnzoomYPosition = 0.0127f, weaponUnzoomZPosition = 0;
  float weaponZoomXPosition = -0.07f, weaponZoomYPosition = 0.032f, weaponZoomZPosition = 0;
  float weaponSprintXPosition = 0.075f, weaponSprintYPosition = 0.0075f, weaponSprintZPosition = 0;
  bool canZoom = true;
  float zoomFOV = 55;
  float zoomFOVDz = 53;
  float zoomSensitivity = 0.3f;
  float pullBackAmt = 0;  // how far the weapon is drawn back during a pull
  float kickBackAmtUnzoom = -0.025f;
  float kickBackAmtZoom = -0.0175f;
  float randZkick = 0;  // roll kick of the last shot, degrees
  float swayAmountUnzoomed = 1, swayAmountZoomed = 1;
  float walkBobAmountX = 1, walkBobAmountY = 1, sprintBobAmountX = 1, sprintBobAmountY = 1;

  template <class T>
  static void describeState(TypeBuilder<T>& t) {
    using F = FirearmState;
    t.field("haveWeapon", &F::haveWeapon).field("bulletsLeft", &F::bulletsLeft);
    // Counts are never negative (they saturate at the top of an int); a magazine holds at least
    // one round, or the weapon never fires.
    constexpr double kTop = std::numeric_limits<int>::max();
    t.field("ammo", &F::ammo, Range{0, kTop}).field("maxAmmo", &F::maxAmmo, Range{0, kTop});
    t.field("bulletsPerClip", &F::bulletsPerClip, Range{1, kTop}).field("weaponNumber", &F::weaponNumber);
    t.field("isOffhandThrow", &F::isOffhandThrow);
    t.field("weaponUnzoomXPosition", &F::weaponUnzoomXPosition).field("weaponUnzoomYPosition", &F::weaponUnzoomYPosition);
    t.field("weaponUnzoomZPosition", &F::weaponUnzoomZPosition).field("weaponZoomXPosition", &F::weaponZoomXPosition);
    t.field("weaponZoomYPosition", &F::weaponZoomYPosition).field("weaponZoomZPosition", &F::weaponZoomZPosition);
    t.field("weaponSprintXPosition", &F::weaponSprintXPosition).field("weaponSprintYPosition", &F::weaponSprintYPosition);
    t.field("weaponSprintZPosition", &F::weaponSprintZPosition).field("canZoom", &F::canZoom);
    t.field("zoomFOV", &F::zoomFOV).field("zoomFOVDz", &F::zoomFOVDz).field("zoomSensitivity", &F::zoomSensitivity);
    t.field("pullBackAmt", &F::pullBackAmt).field("kickBackAmtUnzoom", &F::kickBackAmtUnzoom);
    t.field("kickBackAmtZoom", &F::kickBackAmtZoom).field("randZkick", &F::randZkick);
    t.field("swayAmountUnzoomed", &F::swayAmountUnzoomed).field("swayAmountZoomed", &F::swayAmountZoomed);
    t.field("walkBobAmountX", &F::walkBobAmountX).field("walkBobAmountY", &F::walkBobAmountY);
    t.field("sprintBobAmountX", &F::sprintBobAmountX).field("sprintBobAmountY", &F::sprintBobAmountY);
  }
  static void describe(TypeBuilder<FirearmState>& t) { describeState(t); }
};

}  // namespace platform::fps
