#include "platform/render/gl/GlScenePass.h"

#include "platform/render/MeshData.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <bit>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace platform::render {
namespace {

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

// Fog worked out at a triangle's corners and blended across it is off by no more than this
// share of the way to the fog colour (3 steps of 255: nothing the eye can tell).
constexpr float kFogTolerance = 3.0f / 255;

// Whether triangles with sides up to `side` may take their fog from their corners. The
// corners' distances blended over a triangle overshoot the true distance by at most
// side^2 / (6 h), h being the nearest the triangle comes to the camera; fog changes only
// where a corner lies beyond its start, and then h > start - side.
bool fogPerVertexFits(float side, const Environment& env) {
  if (!env.fog || !(env.fogEnd > env.fogStart)) return true;
  if (!(side < env.fogStart)) return false;
  return side * side / (6 * (env.fogStart - side)) <= kFogTolerance * (env.fogEnd - env.fogStart);
}

// Lit items at least this large (bounding radius, metres) are split round the lights' box.
constexpr float kSplitRadius = 2;

// Whether a sphere can take any light from a cone of half-angle `halfAngle` whose tip is at
// `apex`, opening along unit `axis`: its centre lies inside the cone or within `radius` of
// its side. The distance is taken to the side's line through the tip, never farther from a
// point than the cone itself, so the answer errs only towards yes.
bool sphereTouchesCone(const glm::vec3& center, float radius, const glm::vec3& apex, const glm::vec3& axis,
                       float halfAngle) {
  const glm::vec3 v = center - apex;
  const float along = glm::dot(v, axis);
  const float across = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
  return across * std::cos(halfAngle) - along * std::sin(halfAngle) <= radius;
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
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    for (std::size_t k = 0; k < 3; ++k)
      gl.longestSide = std::max(gl.longestSide, glm::distance(mesh.positions[mesh.indices[i + k]],
                                                              mesh.positions[mesh.indices[i + (k + 1) % 3]]));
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

// The build most frames use is made at once, so that a driver that cannot compile the lit
// program says so when the renderer is made.
GlScenePass::GlScenePass() : programs_{std::make_unique<GlLitProgram>(0, false)} {
  glGenBuffers(1, &instanceBuffer_);
}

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
  viewBox_ = {x, y, x + w, y + h};
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  // 1. Cull against the view volume, split opaque from transparent, and mark what a local
  // light may reach: only that is drawn with the lights' loop, the rest gets the same colours
  // without it (a light adds nothing outside its range and cone).
  const glm::mat4 viewProjection = camera.projectionMatrix(view.width / view.height) * camera.viewMatrix();
  glm::vec4 planes[6];
  frustumPlanes(viewProjection, planes);
  const glm::vec3 forward = camera.forward();
  chooseLights(frame, planes);
  stats.lights = static_cast<std::uint32_t>(litFrame_.lights.size());
  lightBox_ = lightReach(viewProjection, camera.nearClip);
  // A large item the lights reach (the terrain, a long wall) is drawn twice under scissor
  // boxes where the lights reach only part of the view: with the lights inside their box,
  // without them around it, each pixel once. Small ones are drawn lit whole.
  const auto boxPixels = [](const PixelBox& b) { return b.empty() ? 0.0 : double(b.x1 - b.x0) * double(b.y1 - b.y0); };
  const bool splitting = boxPixels(lightBox_) < 0.6 * boxPixels(viewBox_);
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
    const float radius = mesh.radius * scale;
    if (!sphereVisible(planes, center, radius)) {
      ++stats.culled;
      continue;
    }
    const float depth = glm::dot(center - camera.position, forward);
    Visible visible{&item,
                          &mesh,
                          depth,
                          depth + radius,
                          glm::determinant(glm::mat3(item.world)) < 0,
                          !fogPerVertexFits(mesh.longestSide * scale, frame.environment),
                          reachedByLight(center, radius),
                          false};
    visible.split = visible.lit && splitting && radius > kSplitRadius;
    if (visible.lit) ++stats.litDrawn;
    (item.material.transparent() ? transparent_ : opaque_).push_back(visible);
  }
  // 2. Opaque grouped by mesh into as few calls as possible, the groups front to back so that
  // what is near hides what is behind it before that is shaded: each group goes where the far
  // side of its nearest copy is (the terrain, reaching behind everything, comes last).
  // Transparent from the back forwards, batched only where neighbours happen to share a mesh.
  std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    if (a.fogPerPixel != b.fogPerPixel) return a.fogPerPixel < b.fogPerPixel;
    return a.lit != b.lit ? a.lit < b.lit : a.split < b.split;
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

  // 3. Frame-wide state, handed to each build of the lit program as it is first used.
  litFrame_.viewProjection = viewProjection;
  const DirectionalLight& sun = frame.sun;
  litFrame_.sunColor = sun.enabled ? sun.color * sun.intensity : glm::vec3(0);
  litFrame_.sunDirection = glm::length(sun.direction) > 0 ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
  const Environment& env = frame.environment;
  litFrame_.ambientSky = env.ambientSky;
  litFrame_.ambientGround = env.ambientGround;
  litFrame_.cameraPosition = camera.position;
  litFrame_.fogColor = env.fogColor;
  litFrame_.fogRange = {env.fogStart, env.fog ? env.fogEnd : env.fogStart};
  for (bool& set : programSet_) set = false;
  inUse_ = nullptr;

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
  std::vector<const Light*>& lights = litFrame_.lights;
  lights.clear();
  for (const Light& light : frame.lights)
    if (light.range > 0 && light.intensity > 0 && sphereVisible(planes, light.position, light.range))
      lights.push_back(&light);
  const glm::vec3 eye = frame.camera.position;
  const auto reach = [&eye](const Light* l) { return glm::distance(eye, l->position) - l->range; };
  if (lights.size() > static_cast<std::size_t>(maxLights)) {
    std::partial_sort(lights.begin(), lights.begin() + maxLights, lights.end(),
                      [&](const Light* a, const Light* b) { return reach(a) < reach(b); });
    lights.resize(maxLights);
  }
}

GlScenePass::PixelBox GlScenePass::lightReach(const glm::mat4& viewProjection, float nearClip) const {
  if (litFrame_.lights.empty()) return {};
  // Each light's reach lies within a few corners' hull: a point light's in the cube round its
  // sphere; a spot's in the pyramid from its tip to the octagon round its cone's base one range
  // along its axis (no point of its reach is farther along the axis than its range). The box
  // of those corners on the screen holds the reach, with a pixel to spare; a corner near or
  // behind the camera gives the whole view.
  glm::vec2 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
  const auto take = [&](const glm::vec3& p) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1);
    if (!(clip.w > nearClip * 0.5f)) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    low = glm::min(low, ndc);
    high = glm::max(high, ndc);
    return true;
  };
  for (const Light* l : litFrame_.lights) {
    const float halfAngle = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f)) * 0.5f;
    if (l->type == LightType::Spot && glm::length(l->direction) > 0 && halfAngle < glm::radians(60.0f)) {
      const glm::vec3 axis = glm::normalize(l->direction);
      const glm::vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
      const glm::vec3 up = glm::cross(axis, side);
      const float radius = l->range * std::tan(halfAngle) / std::cos(std::numbers::pi_v<float> / 8);
      if (!take(l->position)) return viewBox_;
      for (int k = 0; k < 8; ++k) {
        const float a = float(k) * std::numbers::pi_v<float> / 4;
        if (!take(l->position + axis * l->range + (side * std::cos(a) + up * std::sin(a)) * radius)) return viewBox_;
      }
    } else {
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset{corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1};
        if (!take(l->position + offset * l->range)) return viewBox_;
      }
    }
  }
  const PixelBox& v = viewBox_;
  const auto w = float(v.x1 - v.x0), h = float(v.y1 - v.y0);
  const auto pixel = [](float at) { return static_cast<GLint>(std::clamp(at, -1e6f, 1e6f)); };
  PixelBox box{pixel(std::floor(float(v.x0) + (low.x * 0.5f + 0.5f) * w)) - 1,
               pixel(std::floor(float(v.y0) + (low.y * 0.5f + 0.5f) * h)) - 1,
               pixel(std::ceil(float(v.x0) + (high.x * 0.5f + 0.5f) * w)) + 1,
               pixel(std::ceil(float(v.y0) + (high.y * 0.5f + 0.5f) * h)) + 1};
  box = {std::max(box.x0, v.x0), std::max(box.y0, v.y0), std::min(box.x1, v.x1), std::min(box.y1, v.y1)};
  return box.empty() ? PixelBox{v.x0, v.y0, v.x0, v.y0} : box;
}

bool GlScenePass::reachedByLight(const glm::vec3& center, float radius) const {
  for (const Light* l : litFrame_.lights) {
    if (glm::distance(center, l->position) > l->range + radius) continue;
    if (l->type != LightType::Spot || glm::length(l->direction) == 0) return true;
    // The cone the lit program fades to nothing at (GlLitProgram::set).
    const float halfAngle = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f)) * 0.5f;
    if (sphereTouchesCone(center, radius, l->position, glm::normalize(l->direction), halfAngle)) return true;
  }
  return false;
}

void GlScenePass::useProgram(bool lit, bool fogPerPixel) {
  const std::size_t lights = lit && !litFrame_.lights.empty() ? std::bit_ceil(litFrame_.lights.size()) : 0;
  const std::size_t which = (lights == 0 ? 0 : 1 + static_cast<std::size_t>(std::countr_zero(lights))) * 2 +
                            (fogPerPixel ? 1 : 0);
  std::unique_ptr<GlLitProgram>& program = programs_[which];
  if (!program) program = std::make_unique<GlLitProgram>(static_cast<int>(lights), fogPerPixel);
  if (inUse_ == program.get()) return;
  inUse_ = program.get();
  program->use();
  if (!programSet_[which]) {
    program->set(litFrame_);
    programSet_[which] = true;
  }
}

void GlScenePass::drawRuns(const std::vector<Visible>& items, std::size_t first, FrameStats& stats) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  bool mirrored = false;
  for (std::size_t begin = 0; begin < items.size();) {
    const Visible& head = items[begin];
    std::size_t end = begin + 1;
    while (end < items.size() && items[end].mesh == head.mesh && items[end].mirrored == head.mirrored &&
           items[end].fogPerPixel == head.fogPerPixel && items[end].lit == head.lit &&
           items[end].split == head.split)
      ++end;

    useProgram(head.lit, head.fogPerPixel);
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
    if (!head.split) {
      glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    } else {
      // With the lights inside their box, then without them in the bands around it.
      const PixelBox& v = viewBox_;
      const PixelBox& l = lightBox_;
      const PixelBox parts[] = {l, {v.x0, v.y0, v.x1, l.y0}, {v.x0, l.y1, v.x1, v.y1}, {v.x0, l.y0, l.x0, l.y1},
                                {l.x1, l.y0, v.x1, l.y1}};
      glEnable(GL_SCISSOR_TEST);
      for (const PixelBox& part : parts) {
        if (&part == &parts[1]) useProgram(false, head.fogPerPixel);
        if (part.empty()) continue;
        glScissor(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
        glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
      }
      glDisable(GL_SCISSOR_TEST);
      --stats.drawCalls;
    }
    ++stats.drawCalls;
    stats.drawn += static_cast<std::uint32_t>(count);
    stats.triangles +=
        static_cast<std::uint64_t>(head.mesh->indexCount / 3) * static_cast<std::uint64_t>(count);
    begin = end;
  }
  if (mirrored) glFrontFace(GL_CW);
}

}  // namespace platform::render
