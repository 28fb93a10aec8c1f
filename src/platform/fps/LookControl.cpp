/*
 * Holds the view as two angles in degrees and treats the transforms as output. Frame input,
 * recoil, turn() and lookAt() all change the angles first, then apply() limits them and writes the
 * rotations. A rotation set directly on the body after start() is therefore overwritten by the
 * next lateUpdate().
 */
#include "platform/fps/LookControl.h"

#include <algorithm>
#include <cmath>

namespace platform::fps {

void LookControl::start() {
  // Takes over the yaw the object was placed with; otherwise apply() would turn it to the field's
  // value.
  horizontalAngle = transform().eulerAngles().y;
  apply();
}

void LookControl::lateUpdate() {
  const float dt = engine().time().unscaledDeltaTime;
  if (aimingAllowed) {
    horizontalAngle += pointer.x * sensitivity;
    verticalAngle += pointer.y * sensitivity;
  }
  // Recoil climbs the view quickly and the accumulators empty as it does.
  const float share = std::min(1.0f, recoilRecovery * dt);
  // With recoilRecovery 12 and a 1/60 s frame the share is 0.2: a recoilY of 5 lifts the view by 1
  // and leaves 4. The cap at 1 keeps a long frame from overshooting.
  const float dx = recoilX * share, dy = recoilY * share;
  horizontalAngle += dx;
  verticalAngle += dy;
  recoilX -= dx;
  recoilY -= dy;
  apply();
}

void LookControl::turn(float yawDegrees, float pitchDegrees) {
  horizontalAngle = math::wrapAngle(math::finiteOr(horizontalAngle + yawDegrees, horizontalAngle));
  verticalAngle = math::finiteOr(verticalAngle + pitchDegrees, verticalAngle);
  apply();
}

void LookControl::lookAt(const Vec3& point) {
  const Vec3 from = pitchTarget ? pitchTarget->transform().position() : transform().position();
  const Vec3 d = point - from;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // Yaw 0 faces +Z, so an offset of (1, 0, 0) gives 90.
  horizontalAngle = glm::degrees(std::atan2(d.x, d.z));
  verticalAngle = glm::degrees(std::atan2(d.y, flat));
  apply();
}

void LookControl::apply() {
  // The limit is stored back, so input past it doesn't pile up.
  verticalAngle = std::clamp(verticalAngle, minimumY, maximumY);
  horizontalAngle = math::wrapAngle(horizontalAngle);
  transform().setEulerAngles({0, horizontalAngle, 0});
  if (pitchTarget) pitchTarget->transform().setLocalEulerAngles({-verticalAngle, 0, 0});
}

void LookControl::describe(TypeBuilder<LookControl>& t) {
  t.field("sensitivityAmt", &LookControl::sensitivityAmt).field("sensitivity", &LookControl::sensitivity);
  t.field("pointer", &LookControl::pointer).field("aimingAllowed", &LookControl::aimingAllowed);
  t.field("dzAiming", &LookControl::dzAiming).field("horizontalAngle", &LookControl::horizontalAngle);
  t.field("verticalAngle", &LookControl::verticalAngle).field("minimumY", &LookControl::minimumY);
  t.field("maximumY", &LookControl::maximumY).field("recoilX", &LookControl::recoilX);
  t.field("recoilY", &LookControl::recoilY).field("recoilRecovery", &LookControl::recoilRecovery);
  t.field("pitchTarget", &LookControl::pitchTarget);
  t.op("lookAt", &LookControl::lookAt).op("setSensitivity", &LookControl::setSensitivity);
}

}  // namespace platform::fps
