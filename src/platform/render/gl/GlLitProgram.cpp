/*
 * Feeds one build of the lit shader its values for a frame. The constructor fixes the number of
 * local lights and looks up the uniform locations once; set() then writes the view, sun, ambient
 * and fog values and packs the local lights into three vec4 arrays. Uniform writes go to whichever
 * program is in use, so use() comes before set().
 */
#include "platform/render/gl/GlLitProgram.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/render/gl/GlShaders.h"

namespace platform::render {
// lights_ is declared before program_, so the shader is built with the clamped count, the same one
// set() later uses to size its uploads.
GlLitProgram::GlLitProgram(int lights, bool fogPerPixel)
    : lights_(std::clamp(lights, 0, maxLights)),
      program_(litShader(platformDialect(), lights_, fogPerPixel)),
      viewProjection_(program_.uniform("uViewProjection")),
      sunDirection_(program_.uniform("uSunDirection")),
      sunColor_(program_.uniform("uSunColor")),
      ambientSky_(program_.uniform("uAmbientSky")),
      ambientGround_(program_.uniform("uAmbientGround")),
      cameraPosition_(program_.uniform("uCameraPosition")),
      fogColor_(program_.uniform("uFogColor")),
      fogRange_(program_.uniform("uFogRange")),
      lightPositionRange_(program_.uniform("uLightPositionRange")),
      lightColorCosOuter_(program_.uniform("uLightColorCosOuter")),
      lightDirectionCosInner_(program_.uniform("uLightDirectionCosInner")) {}

void GlLitProgram::set(const LitFrame& frame) const {
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(sunDirection_, 1, glm::value_ptr(frame.sunDirection));
  glUniform3fv(sunColor_, 1, glm::value_ptr(frame.sunColor));
  glUniform3fv(ambientSky_, 1, glm::value_ptr(frame.ambientSky));
  glUniform3fv(ambientGround_, 1, glm::value_ptr(frame.ambientGround));
  glUniform3fv(cameraPosition_, 1, glm::value_ptr(frame.cameraPosition));
  glUniform3fv(fogColor_, 1, glm::value_ptr(frame.fogColor));
  glUniform2fv(fogRange_, 1, glm::value_ptr(frame.fogRange));
  if (lights_ == 0) return;

  glm::vec4 positionRange[maxLights], colorCosOuter[maxLights], directionCosInner[maxLights];
  // Lights beyond the build's count are dropped, which also keeps the writes inside the arrays.
  const std::size_t count = std::min(frame.lights.size(), static_cast<std::size_t>(lights_));
  for (std::size_t i = 0; i < count; ++i) {
    const Light& l = *frame.lights[i];
    positionRange[i] = glm::vec4(l.position, l.range);
    const bool spot = l.type == LightType::Spot;
    // spotAngle is the full width of the cone, so 30 degrees gives a half angle of 15 and an outer
    // cosine of about 0.966. The inner cone is 0.8 of that, 12 degrees, with a cosine of about
    // 0.978.
    const float halfAngle = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f;
    // -2 marks a point light: no cone.
    colorCosOuter[i] = glm::vec4(l.color * l.intensity, spot ? std::cos(halfAngle) : -2.0f);
    // Normalizing a zero vector would divide by zero and send NaN to the shader, so such a light
    // gets +Z.
    const glm::vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    directionCosInner[i] = glm::vec4(dir, std::cos(halfAngle * 0.8f));
  }
  // The build's loop may be longer than the frame's lights: the rest are dark (no colour,
  // and no cone to fade), adding nothing.
  for (std::size_t i = count; i < static_cast<std::size_t>(lights_); ++i) {
    positionRange[i] = glm::vec4(0, 0, 0, 1);
    colorCosOuter[i] = glm::vec4(0, 0, 0, -2);
    directionCosInner[i] = glm::vec4(0, 0, 1, 1);
  }
  // Uploads the build's full count, not just the frame's lights: uniforms keep their values
  // between draws, so a shorter upload would leave earlier lights shining.
  const auto n = static_cast<GLsizei>(lights_);
  glUniform4fv(lightPositionRange_, n, glm::value_ptr(positionRange[0]));
  glUniform4fv(lightColorCosOuter_, n, glm::value_ptr(colorCosOuter[0]));
  glUniform4fv(lightDirectionCosInner_, n, glm::value_ptr(directionCosInner[0]));
}

}  // namespace platform::render
