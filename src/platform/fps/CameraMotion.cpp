/*
 * Links the camera to its player, weapon inventory and lens when it wakes, then keeps its own
 * field of view and the lens's in step.
 */
#include "platform/fps/CameraMotion.h"

#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/RenderToggle.h"
#include "platform/fps/WeaponInventory.h"

namespace platform::fps {

void CameraMotion::awake() {
  // References already set are kept; the searches only fill empty ones.
  if (!playerObj)
    if (auto* pc = gameObject().getComponentInParent<PlayerCharacter>()) playerObj = &pc->gameObject();
  if (!weaponObj)
    if (auto* inv = gameObject().getComponentInChildren<WeaponInventory>(true)) weaponObj = &inv->gameObject();
  // The lens of the scene's camera, when it has one, is the one the sights zoom.
  for (const auto& comp : gameObject().components())
    if (comp->type() && comp->type()->is("Camera")) lens = comp.get();
  // Without a lens, or where it lacks a field, the values already held here stay, such as 65
  // degrees.
  if (lens) {
    if (auto f = RenderToggle::field(*lens, "fieldOfView")) fieldOfView = f->get<float>();
    if (auto n = RenderToggle::field(*lens, "nearClipPlane")) nearClipPlane = n->get<float>();
  }
  // Copied after the lens is read, so a lens at 60 makes the default 60, not 65; setFieldOfView
  // leaves it alone.
  defaultFieldOfView = fieldOfView;
}

void CameraMotion::setFieldOfView(float degrees) {
  fieldOfView = degrees;
  if (lens) RenderToggle::setField(*lens, "fieldOfView", degrees);
}

void CameraMotion::describe(TypeBuilder<CameraMotion>& t) {
  using C = CameraMotion;
  t.field("playerObj", &C::playerObj).field("weaponObj", &C::weaponObj);
  t.field("thirdPersonActive", &C::thirdPersonActive).field("rotating", &C::rotating);
  t.field("thirdPersonDistance", &C::thirdPersonDistance).field("fieldOfView", &C::fieldOfView, Range{1, 179});
  t.field("nearClipPlane", &C::nearClipPlane, Range{1e-4, 1e5});
}

}  // namespace platform::fps
