/*
 * After the frame's updates, eases the camera towards its place behind the followed target and
 * turns it to face that target.
 */
#include "frontend/ChaseCamera.h"

#include <cmath>

using namespace platform;

GameObject* ChaseCamera::followed() const {
  for (const auto& t : targets)
    if (t && t->activeInHierarchy()) return t.get();
  return nullptr;
}

void ChaseCamera::lateUpdate() {
  GameObject* target = followed();
  if (!target) return;
  const Vec3 aim = target->transform().position();
  const Vec3 wanted = aim + target->transform().rotation() * offset;
  Transform& self = transform();
  // The first placement jumps straight there, and a zero or negative smoothTime never reaches the
  // division below.
  if (!placed_ || smoothTime <= 0) {
    self.setPosition(wanted);
    placed_ = true;
  } else {
    // Exponential ease: the same path whatever the frame rate.
    const float keep = std::exp(-engine().time().deltaTime / smoothTime);
    // With smoothTime 0.4, a 0.1 s frame keeps exp(-0.25), about 0.78 of the gap.
    self.setPosition(wanted + (self.position() - wanted) * keep);
  }
  self.lookAt(aim);
}
