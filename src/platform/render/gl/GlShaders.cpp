/*
 * Assembles complete vertex and fragment sources for the lit and overlay programs from a dialect
 * and, for the lit one, its build choices. The bodies carry no version line: litShader puts the
 * preamble first, then the defines that switch the #if blocks, then the body, while overlayShader
 * needs only the preamble. The lit vertex stage computes sun and ambient light, and the fragment
 * stage adds local lights and then fog. Nothing here calls OpenGL or keeps state, so the functions
 * may be called in any order.
 */
#include "platform/render/gl/GlShaders.h"

namespace platform::render {
namespace {

// Each light fades smoothly to zero at its range; spot lights also fade over the outer part
// of their cone. Faces turned away are culled, so every pixel drawn is of a front face.
const char* const litVertex = R"(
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
// Every build places a vertex exactly alike, so parts of one surface drawn by different
// builds meet without cracks and equal depths stay equal.
invariant gl_Position;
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

// A light's fade is (1 - (distance / range)^2)^2: at 5 units with a range of 10 it is (1 - 0.25)^2
// = 0.5625, and at 10 or beyond it is 0. No cosine lies below -1, so a cosOuter of -1.5 or less
// marks a light without a cone and skips the spot term. The 1e-4 floor avoids dividing by zero for
// a pixel at the light's own position. Fog is mixed in last so that it covers the local light too.
const char* const litFragment = R"(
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
// A build for each number of lights: a loop of known length is unrolled and reads its
// uniforms at fixed places (the software rasteriser runs a loop of unknown length, and
// gathers what it indexes, for every pixel).
uniform vec4 uLightPositionRange[LIGHT_COUNT];
uniform vec4 uLightColorCosOuter[LIGHT_COUNT];
uniform vec4 uLightDirectionCosInner[LIGHT_COUNT];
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
    for (int i = 0; i < LIGHT_COUNT; ++i) {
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

// Positions are in pixels from the top left with y downwards, while clip space has y upwards,
// hence the flipped y. On a 1280x720 screen, (640, 180) becomes (0, 0.5).
const char* const overlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// With uCoverage the tint alone gives the colour and the texture only scales its alpha: coverage
// 0.5 under a tint of alpha 0.8 gives 0.4.
const char* const overlayFragment = R"(
uniform sampler2D uTexture;
uniform bool uCoverage;  // the texture holds coverage in red: read it as white with that alpha
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  if (uCoverage) texel = vec4(1.0, 1.0, 1.0, texel.r);
  fragColor = vColor * texel;
}
)";

// GLSL accepts only comments and white space before #version, so this text has to come first in
// every source.
std::string preamble(GlslDialect dialect) {
  if (dialect == GlslDialect::Desktop) return "#version 330 core\n";
  // WebGL 2 has no default float precision in fragment shaders; highp everywhere also keeps
  // the uniforms both stages share of one precision, as OpenGL ES requires.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// All three macros are defined in every lit build, as GLSL rejects an undefined name in #if.
// Without lights LIGHT_COUNT is 0, which is no legal array size, so the arrays that use it must
// stay inside the LOCAL_LIGHTS blocks.
std::string litDefines(int lights, bool fogPerPixel) {
  return std::string("#define LOCAL_LIGHTS ") + (lights > 0 ? "1" : "0") + "\n#define LIGHT_COUNT " +
         std::to_string(lights) + "\n#define FOG_PER_PIXEL " + (fogPerPixel ? "1" : "0") + "\n";
}

}  // namespace

GlslDialect platformDialect() {
#ifdef __EMSCRIPTEN__
  return GlslDialect::Es;
#else
  return GlslDialect::Desktop;
#endif
}

// Both stages get the same head because the macros also choose the vertex outputs and fragment
// inputs; stages built with different defines would not link. The name tells builds apart, for
// example "lit (4 local lights, fog per vertex)".
ShaderSource litShader(GlslDialect dialect, int lights, bool fogPerPixel) {
  const std::string head = preamble(dialect) + litDefines(lights, fogPerPixel);
  return {"lit (" + (lights > 0 ? std::to_string(lights) + (lights == 1 ? " local light" : " local lights") : "no local lights") + ", " +
              (fogPerPixel ? "fog per pixel" : "fog per vertex") + ")",
          head + litVertex, head + litFragment};
}

ShaderSource overlayShader(GlslDialect dialect) {
  return {"overlay", preamble(dialect) + overlayVertex, preamble(dialect) + overlayFragment};
}

// Doubling from 1 up to 16 gives 0, 1, 2, 4, 8, 16: six counts, which the 6 in GlScenePass::builds
// has to match.
std::vector<int> litShaderLightCounts() {
  std::vector<int> counts{0};
  for (int lights = 1; lights <= litShaderMaxLights; lights *= 2) counts.push_back(lights);
  return counts;
}

// Six light counts times two kinds of fog, plus the overlay, make 13 sources.
std::vector<ShaderSource> allShaders(GlslDialect dialect) {
  std::vector<ShaderSource> all;
  for (const int lights : litShaderLightCounts())
    for (const bool fogPerPixel : {false, true}) all.push_back(litShader(dialect, lights, fogPerPixel));
  all.push_back(overlayShader(dialect));
  return all;
}

}  // namespace platform::render
