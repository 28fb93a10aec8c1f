/*
 * Builds the lit mesh shader in one of four variants and uploads its per-frame uniforms. The
 * vertex shader works out sun and ambient light, and fog too unless that is done per pixel; the
 * fragment shader adds local lights where compiled in, then mixes in the fog. The constructor
 * picks the variant and looks up the uniform locations, and set() then fills them from a LitFrame
 * while the program is in use. The uniform names and the packing of light data into vec4 arrays
 * must agree between the shader text and the C++ code.
 */
#include "platform/render/gl/GlLitProgram.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace platform::render {
namespace {

// Each light fades smoothly to zero at its range; spot lights also fade over the outer part
// of their cone. Faces turned away are culled, so every pixel drawn is of a front face.
const char* const vertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;  // per instance, locations 2-5
layout(location = 6) in vec4 aColor;  // per instance
layout(location = 7) in float aUnlit; // per instance
layout(location = 8) in vec4 aVertexColor;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
out vec4 vShade;  // colour times sun and ambient light; alpha
#if LOCAL_LIGHTS || FOG_PER_PIXEL
out vec3 vWorldPosition;
#endif
#if !FOG_PER_PIXEL
out float vFog;
#endif
#if LOCAL_LIGHTS
out vec3 vNormal;
out vec3 vBase;   // colour before light
flat out float vUnlit;
#endif
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 normal = transpose(inverse(mat3(aModel))) * aNormal;
  vec4 base = aColor * aVertexColor;
  vec3 light = vec3(1.0);
  if (aUnlit < 0.5) {
    vec3 n = normalize(normal);
    light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDirection), 0.0);
  }
  vShade = vec4(base.rgb * light, base.a);
#if LOCAL_LIGHTS || FOG_PER_PIXEL
  vWorldPosition = world.xyz;
#endif
#if !FOG_PER_PIXEL
  vFog = 0.0;
  if (uFogRange.y > uFogRange.x)
    vFog = clamp((distance(world.xyz, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
#if LOCAL_LIGHTS
  vNormal = normal;
  vBase = base.rgb;
  vUnlit = aUnlit;
#endif
  gl_Position = uViewProjection * world;
}
)";

// Adds the local lights to the interpolated vertex shading, then applies fog so that it covers
// them as well. A light's fade is (1 - reach²)², where reach is distance over range: halfway out
// it is (1 - 0.25)² = 0.5625, and from the range onwards it is 0. The small minimum on the
// distance avoids dividing by zero at the light itself. MAX_LIGHTS must equal
// GlLitProgram::maxLights, which limits what set() uploads.
const char* const fragmentShader = R"(
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec4 vShade;
#if LOCAL_LIGHTS || FOG_PER_PIXEL
in vec3 vWorldPosition;
#endif
#if !FOG_PER_PIXEL
in float vFog;
#endif
#if LOCAL_LIGHTS
const int MAX_LIGHTS = 16;
uniform int uLightCount;
uniform vec4 uLightPositionRange[MAX_LIGHTS];
uniform vec4 uLightColorCosOuter[MAX_LIGHTS];
uniform vec4 uLightDirectionCosInner[MAX_LIGHTS];
in vec3 vNormal;
in vec3 vBase;
flat in float vUnlit;
#endif
out vec4 fragColor;
void main() {
  vec3 rgb = vShade.rgb;
#if LOCAL_LIGHTS
  if (vUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    vec3 light = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
      vec3 toLight = uLightPositionRange[i].xyz - vWorldPosition;
      float distance = length(toLight);
      vec3 l = toLight / max(distance, 1e-4);
      float reach = distance / uLightPositionRange[i].w;
      float fade = clamp(1.0 - reach * reach, 0.0, 1.0);
      fade *= fade;
      float cosOuter = uLightColorCosOuter[i].w;
      if (cosOuter > -1.5)
        fade *= smoothstep(cosOuter, uLightDirectionCosInner[i].w, dot(-l, uLightDirectionCosInner[i].xyz));
      light += uLightColorCosOuter[i].rgb * max(dot(n, l), 0.0) * fade;
    }
    rgb += vBase * light;
  }
#endif
#if FOG_PER_PIXEL
  if (uFogRange.y > uFogRange.x) {
    float f = clamp((distance(vWorldPosition, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
  }
#else
  rgb = mix(rgb, uFogColor, vFog);
#endif
  fragColor = vec4(rgb, vShade.a);
}
)";

// Puts the version line and both switches ahead of the shader text, since GLSL wants #version
// before anything else. The switches are defined as 0 or 1 rather than left undefined, because the
// shaders test their values with #if. Both stages must get the same switches, or their in and out
// variables would not match.
std::string build(const char* source, bool localLights, bool fogPerPixel) {
  return std::string("#version 330 core\n#define LOCAL_LIGHTS ") + (localLights ? "1" : "0") +
         "\n#define FOG_PER_PIXEL " + (fogPerPixel ? "1" : "0") + "\n" + source;
}

std::string name(bool localLights, bool fogPerPixel) {
  return std::string("lit (") + (localLights ? "local lights" : "no local lights") + ", " +
         (fogPerPixel ? "fog per pixel" : "fog per vertex") + ")";
}

}  // namespace

// Members initialise in the order the class declares them, so program_ has to stay declared ahead
// of the locations that are looked up through it. The temporary strings live until the GlProgram
// constructor returns, which keeps their c_str() pointers valid during that call.
GlLitProgram::GlLitProgram(bool localLights, bool fogPerPixel)
    : localLights_(localLights),
      program_(name(localLights, fogPerPixel).c_str(), build(vertexShader, localLights, fogPerPixel).c_str(),
               build(fragmentShader, localLights, fogPerPixel).c_str()),
      viewProjection_(program_.uniform("uViewProjection")),
      sunDirection_(program_.uniform("uSunDirection")),
      sunColor_(program_.uniform("uSunColor")),
      ambientSky_(program_.uniform("uAmbientSky")),
      ambientGround_(program_.uniform("uAmbientGround")),
      cameraPosition_(program_.uniform("uCameraPosition")),
      fogColor_(program_.uniform("uFogColor")),
      fogRange_(program_.uniform("uFogRange")),
      lightCount_(program_.uniform("uLightCount")),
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
  // A build without local lights has no light uniforms, so the packing below would be wasted.
  if (!localLights_) return;

  glm::vec4 positionRange[maxLights], colorCosOuter[maxLights], directionCosInner[maxLights];
  // Lights past the limit are ignored in list order: of 20, the first 16 are used.
  const std::size_t count = std::min(frame.lights.size(), static_cast<std::size_t>(maxLights));
  for (std::size_t i = 0; i < count; ++i) {
    const Light& l = *frame.lights[i];
    positionRange[i] = glm::vec4(l.position, l.range);
    const bool spot = l.type == LightType::Spot;
    // spotAngle is the full cone in degrees, so 60 gives a half angle of 30. The clamp keeps the
    // half angle between 0.5 and 89.5 degrees, so the cone neither closes completely nor opens to
    // a half space.
    const float halfAngle = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f;
    // -2 marks a point light: no cone.
    colorCosOuter[i] = glm::vec4(l.color * l.intensity, spot ? std::cos(halfAngle) : -2.0f);
    // Normalising a zero vector would give NaN, so a light without a direction points along +z.
    const glm::vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    // Full brightness reaches out to 80% of the half angle. For a 60 degree spot that is 24
    // degrees, cosine about 0.914, fading to nothing at 30 degrees, cosine about 0.866. The inner
    // cosine is the larger one, as smoothstep needs its edges in rising order.
    directionCosInner[i] = glm::vec4(dir, std::cos(halfAngle * 0.8f));
  }
  // The count is uploaded even when it is 0, because uniforms keep their values and the shader
  // would otherwise go on looping over the lights of an earlier frame.
  glUniform1i(lightCount_, static_cast<GLint>(count));
  if (count == 0) return;
  const auto n = static_cast<GLsizei>(count);
  // The vec4 elements lie next to each other in memory, so a pointer to the first one serves for
  // all n.
  glUniform4fv(lightPositionRange_, n, glm::value_ptr(positionRange[0]));
  glUniform4fv(lightColorCosOuter_, n, glm::value_ptr(colorCosOuter[0]));
  glUniform4fv(lightDirectionCosInner_, n, glm::value_ptr(directionCosInner[0]));
}

}  // namespace platform::render
