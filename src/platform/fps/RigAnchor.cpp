/*
 * Moves the rig's root to the body it holds after the frame's updates, then zeroes the body's
 * local offset.
 */
#include "platform/fps/RigAnchor.h"

namespace platform::fps {

void RigAnchor::lateUpdate() { gather(); }

void RigAnchor::gather() {
  GameObject* held = body.get();
  if (!held && transform().childCount() > 0) held = &transform().child(0)->gameObject();
  // Zeroing the local position brings the body to the root just when it is a direct child.
  if (!held || held->transform().parent() != &transform()) return;
  const Vec3 at = held->transform().position();
  if (at == transform().position() && held->transform().localPosition() == Vec3(0)) return;
  transform().setPosition(at);
  // Moving the root carried the body along; this brings it back to where it stood.
  held->transform().setLocalPosition(Vec3(0));
}

}  // namespace platform::fps
