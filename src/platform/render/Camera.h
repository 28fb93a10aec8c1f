#pragma once
#include "platform/render/Glm.h"
#include "platform/render/Rect.h"

namespace platform::render {

// The view a frame is drawn from. The camera looks along its local +Z with +Y up and +X to
// the right of the screen, the engine's convention for every object.
struct Camera {
  // A ray from the camera through a screen point.
  struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
  };

  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1};
  // The part of the screen drawn into, as fractions of its size from the top-left corner.
  Rect viewport{0, 0, 1, 1};

  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float aspect) const;
  // The viewport in pixels of a screen of `screenSize`.
  Rect pixelRect(glm::ivec2 screenSize) const;
  float aspect(glm::ivec2 screenSize) const;

  // Pixel position (x, y from the top-left) of a world point, and in z its distance in
  // front of the camera along forward(); negative z means behind the camera.
  glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const;
  // The ray from the near clip plane through a pixel of the screen.
  Ray screenPointToRay(glm::vec2 pixel, glm::ivec2 screenSize) const;
};

}  // namespace platform::render
