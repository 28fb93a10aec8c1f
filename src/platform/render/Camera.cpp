/*
 * Maps between world space and screen pixels through the camera's view and projection matrices.
 * worldToScreenPoint() goes from world to eye, clip and normalized coordinates, then to pixels;
 * screenPointToRay() goes back through the inverse matrix. Both place the viewport with
 * pixelRect(), so they agree only when given the same screenSize.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {

glm::mat4 Camera::viewMatrix() const {
  // World to camera space, then turn +Z-forward into OpenGL's -Z-forward eye space. The
  // mirror is why front faces come out clockwise on screen.
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
  const float nearPlane = std::max(nearClip, 1e-4f);
  // Keeps the planes apart: clips of 0 and 0 become 0.0001 and 0.0001001, so their difference is
  // never zero.
  const float farPlane = std::max(farClip, nearPlane * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), std::max(aspectRatio, 1e-4f),
                          nearPlane, farPlane);
}

Rect Camera::pixelRect(glm::ivec2 screenSize) const {
  const auto w = static_cast<float>(screenSize.x), h = static_cast<float>(screenSize.y);
  return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::aspect(glm::ivec2 screenSize) const {
  const Rect r = pixelRect(screenSize);
  return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const {
  const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1);
  const glm::vec4 clip = projectionMatrix(aspect(screenSize)) * eye;
  // A point behind the camera keeps its negative w, so its x and y come out mirrored; the returned
  // z is negative there.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  const Rect r = pixelRect(screenSize);
  // Pixel y grows downwards: ndc.y of 1 lands on r.y, and -1 on r.y + r.height.
  return {r.x + (ndc.x * 0.5f + 0.5f) * r.width, r.y + (0.5f - ndc.y * 0.5f) * r.height, -eye.z};
}

Camera::Ray Camera::screenPointToRay(glm::vec2 pixel, glm::ivec2 screenSize) const {
  const Rect r = pixelRect(screenSize);
  const glm::vec2 ndc{(pixel.x - r.x) / r.width * 2 - 1, 1 - (pixel.y - r.y) / r.height * 2};
  const glm::mat4 inverse = glm::inverse(projectionMatrix(aspect(screenSize)) * viewMatrix());
  // The ray starts at the nearer unprojected point, not at the camera's position.
  const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
  const glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
  const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

}  // namespace platform::render
