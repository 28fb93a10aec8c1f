#include "platform/render/gl/GlScenePass.h"

#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace platform::render {
namespace {

// Lambert shading: hemisphere ambient and the sun, worked out at the vertices and blended
// across each triangle (on a software rasteriser every instruction per pixel counts, and the
// meshes are flat-faced or finely rounded enough for the two to look alike); then, per pixel,
// each local light with a smooth fall-off to zero at its range (spot lights fade over the
// outer part of the cone) and the fog. Built twice: without local lights their loop is left
// out, since the software rasteriser runs a loop's body once for every pixel even when it
// has nothing to do. Faces turned away are culled, so every pixel drawn is of a front face.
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
out vec3 vWorldPosition;
out vec4 vShade;  // colour times sun and ambient light; alpha
#if LOCAL_LIGHTS
out vec3 vNormal;
out vec3 vBase;   // colour before light
flat out float vUnlit;
#endif
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vec3 normal = transpose(inverse(mat3(aModel))) * aNormal;
  vec4 base = aColor * aVertexColor;
  vec3 light = vec3(1.0);
  if (aUnlit < 0.5) {
    vec3 n = normalize(normal);
    light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDirection), 0.0);
  }
  vShade = vec4(base.rgb * light, base.a);
#if LOCAL_LIGHTS
  vNormal = normal;
  vBase = base.rgb;
  vUnlit = aUnlit;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* const fragmentShader = R"(
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec3 vWorldPosition;
in vec4 vShade;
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
  if (uFogRange.y > uFogRange.x) {
    float f = clamp((distance(vWorldPosition, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, vShade.a);
}
)";

// The source of one of the two builds.
std::string withLights(const char* source, bool localLights) {
  return std::string("#version 330 core\n#define LOCAL_LIGHTS ") + (localLights ? "1" : "0") + source;
}

// Planes (normal towards the inside, w the offset) of the view volume of `viewProjection`.
void frustumPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
  const glm::mat4 t = glm::transpose(m);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

bool sphereVisible(const glm::vec4 (&planes)[6], const glm::vec3& center, float radius) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  return true;
}

}  // namespace

GlMesh GlMesh::upload(const MeshData& mesh) {
  GlMesh gl;
  // Position, normal and colour per vertex; a mesh without colours is white.
  constexpr int floats = 10;
  std::vector<float> interleaved;
  interleaved.reserve(mesh.positions.size() * floats);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 &p = mesh.positions[i], &n = mesh.normals[i];
    const glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1);
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z, c.w});
  }
  glGenVertexArrays(1, &gl.vao);
  glGenBuffers(1, &gl.vertexBuffer);
  glGenBuffers(1, &gl.indexBuffer);
  glBindVertexArray(gl.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
               interleaved.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = floats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  glBindVertexArray(0);

  gl.indexCount = static_cast<GLsizei>(mesh.indices.size());
  const Bounds bounds = mesh.bounds();
  if (!bounds.empty()) {
    gl.center = bounds.center();
    gl.radius = glm::length(bounds.size()) * 0.5f;
  }
  return gl;
}

void GlMesh::release() {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vertexBuffer);
  glDeleteBuffers(1, &indexBuffer);
  vao = vertexBuffer = indexBuffer = 0;
}

GlScenePass::LitProgram::LitProgram(bool localLights)
    : program(localLights ? "lit" : "lit without local lights", withLights(vertexShader, localLights).c_str(),
              withLights(fragmentShader, localLights).c_str()),
      viewProjection(program.uniform("uViewProjection")),
      sunDirection(program.uniform("uSunDirection")),
      sunColor(program.uniform("uSunColor")),
      ambientSky(program.uniform("uAmbientSky")),
      ambientGround(program.uniform("uAmbientGround")),
      cameraPosition(program.uniform("uCameraPosition")),
      fogColor(program.uniform("uFogColor")),
      fogRange(program.uniform("uFogRange")),
      lightCount(program.uniform("uLightCount")),
      lightPositionRange(program.uniform("uLightPositionRange")),
      lightColorCosOuter(program.uniform("uLightColorCosOuter")),
      lightDirectionCosInner(program.uniform("uLightDirectionCosInner")) {}

GlScenePass::GlScenePass() : sunlit_(false), lit_(true) { glGenBuffers(1, &instanceBuffer_); }

GlScenePass::~GlScenePass() { glDeleteBuffers(1, &instanceBuffer_); }

void GlScenePass::draw(const Frame& frame, const std::unordered_map<MeshId, GlMesh>& meshes,
                       glm::ivec2 screen, FrameStats& stats) {
  const Camera& camera = frame.camera;
  const Rect view = camera.pixelRect(screen);
  if (view.width < 1 || view.height < 1) return;
  // OpenGL counts rows from the bottom.
  const auto x = static_cast<GLint>(std::lround(view.x));
  const auto y = static_cast<GLint>(std::lround(static_cast<float>(screen.y) - view.bottom()));
  const auto w = static_cast<GLsizei>(std::lround(view.width)),
             h = static_cast<GLsizei>(std::lround(view.height));
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  // 1. Cull against the view volume and split opaque from transparent.
  const glm::mat4 viewProjection = camera.projectionMatrix(view.width / view.height) * camera.viewMatrix();
  glm::vec4 planes[6];
  frustumPlanes(viewProjection, planes);
  const glm::vec3 forward = camera.forward();
  opaque_.clear();
  transparent_.clear();
  for (const DrawItem& item : frame.draws) {
    const auto found = meshes.find(item.mesh);
    if (found == meshes.end()) {
      ++stats.skipped;
      continue;
    }
    const GlMesh& mesh = found->second;
    const glm::vec3 center = glm::vec3(item.world * glm::vec4(mesh.center, 1));
    const float scale =
        std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                  glm::length(glm::vec3(item.world[2]))});
    if (!sphereVisible(planes, center, mesh.radius * scale)) {
      ++stats.culled;
      continue;
    }
    const float depth = glm::dot(center - camera.position, forward);
    const Visible visible{&item, &mesh, depth, depth + mesh.radius * scale,
                          glm::determinant(glm::mat3(item.world)) < 0};
    (item.material.transparent() ? transparent_ : opaque_).push_back(visible);
  }
  // 2. Opaque grouped by mesh into as few calls as possible, the groups front to back so that
  // what is near hides what is behind it before that is shaded: each group goes where the far
  // side of its nearest copy is (the terrain, reaching behind everything, comes last).
  // Transparent from the back forwards, batched only where neighbours happen to share a mesh.
  std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.mirrored < b.mirrored;
  });
  for (std::size_t begin = 0; begin < opaque_.size();) {
    std::size_t end = begin;
    float nearest = opaque_[begin].farSide;
    for (; end < opaque_.size() && opaque_[end].mesh == opaque_[begin].mesh; ++end)
      nearest = std::min(nearest, opaque_[end].farSide);
    for (std::size_t i = begin; i < end; ++i) opaque_[i].farSide = nearest;
    begin = end;
  }
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Visible& a, const Visible& b) { return a.farSide < b.farSide; });
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
  instances_.clear();
  for (const auto* list : {&opaque_, &transparent_})
    for (const Visible& v : *list) {
      const Material& m = v.item->material;
      instances_.push_back({v.item->world, m.finalColor(), m.unlit ? 1.0f : 0.0f});
    }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instances_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  // 3. Frame-wide state.
  chooseLights(frame, planes);
  stats.lights = static_cast<std::uint32_t>(lights_.size());
  const LitProgram& lit = lights_.empty() ? sunlit_ : lit_;
  lit.program.use();
  glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const DirectionalLight& sun = frame.sun;
  const glm::vec3 sunColor = sun.enabled ? sun.color * sun.intensity : glm::vec3(0);
  const glm::vec3 sunDirection =
      glm::length(sun.direction) > 0 ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
  glUniform3fv(lit.sunDirection, 1, glm::value_ptr(sunDirection));
  glUniform3fv(lit.sunColor, 1, glm::value_ptr(sunColor));
  const Environment& env = frame.environment;
  glUniform3fv(lit.ambientSky, 1, glm::value_ptr(env.ambientSky));
  glUniform3fv(lit.ambientGround, 1, glm::value_ptr(env.ambientGround));
  glUniform3fv(lit.cameraPosition, 1, glm::value_ptr(camera.position));
  glUniform3fv(lit.fogColor, 1, glm::value_ptr(env.fogColor));
  glUniform2f(lit.fogRange, env.fogStart, env.fog ? env.fogEnd : env.fogStart);
  if (!lights_.empty()) setLights(lit);

  // 4. Opaque, then transparent over them without hiding each other.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see Camera::viewMatrix()
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  drawRuns(opaque_, 0, stats);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawRuns(transparent_, opaque_.size(), stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void GlScenePass::chooseLights(const Frame& frame, const glm::vec4 (&planes)[6]) {
  // Lights that can reach the view, the nearest first, as many as the shader takes.
  lights_.clear();
  for (const Light& light : frame.lights)
    if (light.range > 0 && light.intensity > 0 && sphereVisible(planes, light.position, light.range))
      lights_.push_back(&light);
  const glm::vec3 eye = frame.camera.position;
  const auto reach = [&eye](const Light* l) { return glm::distance(eye, l->position) - l->range; };
  if (lights_.size() > static_cast<std::size_t>(maxLights)) {
    std::partial_sort(lights_.begin(), lights_.begin() + maxLights, lights_.end(),
                      [&](const Light* a, const Light* b) { return reach(a) < reach(b); });
    lights_.resize(maxLights);
  }
}

void GlScenePass::setLights(const LitProgram& lit) {
  glm::vec4 positionRange[maxLights], colorCosOuter[maxLights], directionCosInner[maxLights];
  for (std::size_t i = 0; i < lights_.size(); ++i) {
    const Light& l = *lights_[i];
    positionRange[i] = glm::vec4(l.position, l.range);
    const bool spot = l.type == LightType::Spot;
    const float halfAngle = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f;
    // -2 marks a point light: no cone.
    colorCosOuter[i] = glm::vec4(l.color * l.intensity, spot ? std::cos(halfAngle) : -2.0f);
    const glm::vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    directionCosInner[i] = glm::vec4(dir, std::cos(halfAngle * 0.8f));
  }
  const auto count = static_cast<GLsizei>(lights_.size());
  glUniform1i(lit.lightCount, count);
  glUniform4fv(lit.lightPositionRange, count, glm::value_ptr(positionRange[0]));
  glUniform4fv(lit.lightColorCosOuter, count, glm::value_ptr(colorCosOuter[0]));
  glUniform4fv(lit.lightDirectionCosInner, count, glm::value_ptr(directionCosInner[0]));
}

void GlScenePass::drawRuns(const std::vector<Visible>& items, std::size_t first, FrameStats& stats) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  bool mirrored = false;
  for (std::size_t begin = 0; begin < items.size();) {
    const Visible& head = items[begin];
    std::size_t end = begin + 1;
    while (end < items.size() && items[end].mesh == head.mesh && items[end].mirrored == head.mirrored) ++end;

    if (head.mirrored != mirrored) {
      mirrored = head.mirrored;
      glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    // OpenGL 3.3 has no base instance, so the instance attributes point at the run's start.
    glBindVertexArray(head.mesh->vao);
    const auto offset = [&](std::size_t field) {
      return reinterpret_cast<const void*>((first + begin) * sizeof(Instance) + field);
    };
    constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column) {
      glEnableVertexAttribArray(2 + column);
      glVertexAttribDivisor(2 + column, 1);
      glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            offset(offsetof(Instance, model) + column * sizeof(glm::vec4)));
    }
    glEnableVertexAttribArray(6);
    glVertexAttribDivisor(6, 1);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Instance, color)));
    glEnableVertexAttribArray(7);
    glVertexAttribDivisor(7, 1);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Instance, unlit)));

    const auto count = static_cast<GLsizei>(end - begin);
    glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    stats.drawn += static_cast<std::uint32_t>(count);
    stats.triangles +=
        static_cast<std::uint64_t>(head.mesh->indexCount / 3) * static_cast<std::uint64_t>(count);
    begin = end;
  }
  if (mirrored) glFrontFace(GL_CW);
}

}  // namespace platform::render
