#pragma once
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace platform {

class World;

// A view into the scene from its object: the object's position, looking along its forward
// (+Z) with its up (+Y) as the screen's up. One camera is drawn per frame, the main one.
class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;

  // The active, enabled camera on an object tagged "MainCamera", else the first active,
  // enabled camera; null when there is none.
  static Camera* main(const World& world);

  // This camera as the renderer sees it, placed where its object is now.
  render::Camera view() const;
  // Pixel position (from the top-left) of a world point on a screen of `screen` pixels; z is
  // its distance in front of the camera, negative behind it.
  Vec3 worldToScreenPoint(const Vec3& world, Vec2 screen) const;
  // The ray from the near plane through a pixel.
  render::Camera::Ray screenPointToRay(Vec2 pixel, Vec2 screen) const;

  static void describe(TypeBuilder<Camera>& t);
};

}  // namespace platform
