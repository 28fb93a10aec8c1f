#pragma once
// Turns the player's view: yaw on the player's body, pitch on the camera. Input is a pointer
// value (a touch pad's axis values, a mouse drag) scaled by the sensitivity; weapons add
// recoil to the accumulators, which the view then climbs by and recovers from.
#include "platform/engine/Engine.h"

namespace platform::fps {

class LookControl : public Component {
 public:
  float sensitivityAmt = 3;  // base sensitivity
  float sensitivity = 3;     // current sensitivity (zooming may lower it)
  Vec2 pointer{0};           // look input of this frame
  bool aimingAllowed = true;
  bool dzAiming = false;     // dead-zone aiming (never on with touch controls)
  float horizontalAngle = 0;  // yaw, degrees
  float verticalAngle = 0;    // pitch, degrees, positive looks up
  float minimumY = -70, maximumY = 70;
  float recoilX = 0, recoilY = 0;  // accumulated recoil still to climb by, degrees
  float recoilRecovery = 12;       // share of the accumulators applied per second
  Ref<GameObject> pitchTarget;     // the camera (yaw turns this object)

  void start() override;
  void lateUpdate() override;

  // Turns at once by the given degrees (scripts, tests).
  void turn(float yawDegrees, float pitchDegrees);
  // Faces a world point.
  void lookAt(const Vec3& point);
  void setSensitivity(float s) { sensitivityAmt = sensitivity = s; }

  static void describe(TypeBuilder<LookControl>& t);

 private:
  void apply();
};

}  // namespace platform::fps
