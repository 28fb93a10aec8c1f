#include "platform/nav/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <variant>

#include "platform/engine/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace platform {
namespace {

// Upright prism of `sides` faces around the local Y axis, enclosing a circle of `radius`.
void addPrism(nav::NavGeometry& g, const glm::mat4& m, float radius, float halfHeight) {
  constexpr int kSides = 8;
  const float outer = radius / std::cos(std::numbers::pi_v<float> / kSides);
  std::vector<nav::Vec3> v;
  for (int i = 0; i < kSides; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
    v.push_back({outer * std::cos(a), -halfHeight, outer * std::sin(a)});  // bottom ring: 0..7
  }
  for (int i = 0; i < kSides; ++i) v.push_back({v[i].x, halfHeight, v[i].z});  // top ring: 8..15
  const auto bottomCentre = static_cast<uint32_t>(v.size());
  v.push_back({0, -halfHeight, 0});
  const auto topCentre = static_cast<uint32_t>(v.size());
  v.push_back({0, halfHeight, 0});
  std::vector<uint32_t> idx;
  for (uint32_t i = 0; i < kSides; ++i) {
    const uint32_t j = (i + 1) % kSides;
    const uint32_t bi = i, bj = j, ti = i + kSides, tj = j + kSides;
    // Counter-clockwise seen from outside: the top faces up, the sides outwards.
    idx.insert(idx.end(), {topCentre, tj, ti, bottomCentre, bi, bj, bi, ti, tj, bi, tj, bj});
  }
  g.addMesh(v, idx, m);
}

void addHeightField(nav::NavGeometry& g, const glm::mat4& m, const physics::HeightFieldShape& h) {
  if (h.columns < 2 || h.rows < 2) return;
  std::vector<nav::Vec3> v;
  v.reserve(static_cast<size_t>(h.columns) * h.rows);
  for (int r = 0; r < h.rows; ++r)
    for (int c = 0; c < h.columns; ++c)
      v.push_back({c * h.cellSizeX, h.heights[static_cast<size_t>(r) * h.columns + c], r * h.cellSizeZ});
  std::vector<uint32_t> idx;
  idx.reserve(static_cast<size_t>(h.columns - 1) * (h.rows - 1) * 6);
  for (int r = 0; r + 1 < h.rows; ++r) {
    for (int c = 0; c + 1 < h.columns; ++c) {
      const auto at = [&](int cc, int rr) { return static_cast<uint32_t>(rr * h.columns + cc); };
      // Both halves of the cell face up.
      idx.insert(idx.end(), {at(c, r), at(c, r + 1), at(c + 1, r + 1), at(c, r), at(c + 1, r + 1), at(c + 1, r)});
    }
  }
  g.addMesh(v, idx, m);
}

// Only the samples within `halfSize` of the field's middle, on both axes: the floor a level
// is played on, without the hills around it that nobody walks (and that would make a wide
// level's mesh coarse and slow to build).
void addFloorOf(nav::NavGeometry& g, const glm::mat4& m, const physics::HeightFieldShape& h, float halfSize) {
  if (h.columns < 2 || h.rows < 2) return;
  const float midX = 0.5f * h.cellSizeX * static_cast<float>(h.columns - 1);
  const float midZ = 0.5f * h.cellSizeZ * static_cast<float>(h.rows - 1);
  const int c0 = static_cast<int>(std::floor((midX - halfSize) / h.cellSizeX));
  const int c1 = static_cast<int>(std::ceil((midX + halfSize) / h.cellSizeX));
  const int r0 = static_cast<int>(std::floor((midZ - halfSize) / h.cellSizeZ));
  const int r1 = static_cast<int>(std::ceil((midZ + halfSize) / h.cellSizeZ));
  const physics::HeightFieldShape floor = physics::cropHeightField(h, c0, r0, c1, r1);
  const float x0 = static_cast<float>(std::clamp(c0, 0, h.columns - 1)) * h.cellSizeX;
  const float z0 = static_cast<float>(std::clamp(r0, 0, h.rows - 1)) * h.cellSizeZ;
  addHeightField(g, m * glm::translate(glm::mat4(1.0f), {x0, 0, z0}), floor);
}

bool carriedByBody(const GameObject& o) {
  const Rigidbody* rb = o.getComponentInParent<Rigidbody>();
  return rb && rb->enabled();
}

}  // namespace

nav::NavGeometry collectSceneGeometry(const World& world, uint32_t walkableLayers) {
  nav::NavGeometry g;
  for (Component* c : world.components()) {
    auto* collider = dynamic_cast<Collider*>(c);
    if (!collider || collider->destroyed() || !collider->enabled() || collider->isTrigger) continue;
    const GameObject& o = collider->gameObject();
    if (!o.activeInHierarchy() || !(walkableLayers & (1u << o.layer()))) continue;
    if (carriedByBody(o) || o.getComponentInParent<NavMeshAgent>()) continue;

    // Where physics puts a collider of its own: the object's pose, shifted by the centre in
    // the object's scaled space; the shape already carries the scale.
    const Transform& t = o.transform();
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                        glm::translate(glm::mat4(1.0f), collider->center * t.lossyScale());
    const physics::Shape shape = collider->shape();
    try {
      std::visit(
          [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, physics::BoxShape>) {
              g.addBox(m, s.halfExtents);
            } else if constexpr (std::is_same_v<S, physics::SphereShape>) {
              addPrism(g, m, s.radius, s.radius);
            } else if constexpr (std::is_same_v<S, physics::CapsuleShape>) {
              addPrism(g, m, s.radius, s.height * 0.5f);
            } else if constexpr (std::is_same_v<S, physics::MeshShape>) {
              g.addMesh(s.vertices, s.indices, m);
            } else if constexpr (std::is_same_v<S, physics::HeightFieldShape>) {
              const auto* terrain = dynamic_cast<const TerrainCollider*>(collider);
              if (terrain && terrain->navigationHalfSize > 0) {
                addFloorOf(g, m, s, terrain->navigationHalfSize);
              } else {
                addHeightField(g, m, s);
              }
            }
          },
          shape);
    } catch (const nav::NavError& e) {
      throw nav::NavError("\"" + o.path() + "\": " + e.what());
    }
  }
  return g;
}

}  // namespace platform
