/*
 * Chooses the camera a frame is seen through and turns it into the renderer's own camera value,
 * which does the point and ray conversions. That value is built afresh on each call from the
 * object's transform, so nothing cached can lag behind a moving object.
 */
#include "platform/render/components/Camera.h"

#include "platform/engine/World.h"

namespace platform {

Camera* Camera::main(const World& world) {
  for (GameObject* object : world.findGameObjectsWithTag("MainCamera"))
    for (Camera* camera : object->getComponents<Camera>())
      if (camera->isActiveAndEnabled()) return camera;
  // Also reached when tagged objects exist but their cameras are all switched off.
  for (Camera* camera : world.findObjectsOfType<Camera>())
    if (camera->isActiveAndEnabled()) return camera;
  return nullptr;
}

render::Camera Camera::view() const {
  render::Camera v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.clearColor = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
  return v;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
  return view().worldToScreenPoint(world, glm::ivec2(screen));
}

render::Camera::Ray Camera::screenPointToRay(Vec2 pixel, Vec2 screen) const {
  return view().screenPointToRay(pixel, glm::ivec2(screen));
}

void Camera::describe(TypeBuilder<Camera>& t) {
  // A lens that sees something: an angle short of a half turn, a near plane in front of the
  // eye and a far plane beyond it.
  t.field("fieldOfView", &Camera::fieldOfView, Range{1, 179})
      .field("nearClipPlane", &Camera::nearClipPlane, Range{1e-4, 1e5})
      .field("farClipPlane", &Camera::farClipPlane, Range{1e-3, 1e7})
      .field("clearColor", &Camera::clearColor)
      .field("depth", &Camera::depth)
      .check([](const Camera& c) {
        // An empty string means the pair is accepted. The two ranges overlap, so a near plane of
        // 10 with a far plane of 5 passes both and is caught only here, as are equal planes.
        return c.farClipPlane > c.nearClipPlane ? std::string() : std::string("farClipPlane must lie beyond nearClipPlane");
      });
}

}  // namespace platform
