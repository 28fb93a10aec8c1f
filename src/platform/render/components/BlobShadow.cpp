/*
 * Draws a fading patch on the ground below an object. prepare() checks the size, calls
 * findGround() when the last answer may be stale, then fetches or builds the patch mesh and fills
 * in the draw item. The ground point and normal are kept between frames, so an object at rest
 * costs a ray only now and then. makeShadowPatch() bakes the fade into vertex alpha, while
 * strength goes into the material.
 */
#include "platform/render/components/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/PhysicsSystem.h"

namespace platform {
namespace {

// Lifted this far over the ground against the depth test, and looked for from this far up.
constexpr float kLift = 0.03f;
constexpr float kLookFrom = 0.5f;
// A still object looks again now and then: what it stood on may have gone.
constexpr long long kLookAgainFrames = 30;

constexpr std::uint32_t kShadowShape = 100;

bool ownCollider(const Collider& c, const GameObject& self) {
  const Transform& t = c.transform();
  return &t == &self.transform() || t.isChildOf(self.transform());
}

}  // namespace

render::MeshData makeShadowPatch(const Vec2& size, float softness, bool round) {
  const glm::vec2 half = glm::max(size * 0.5f, glm::vec2(0.01f));
  // The solid part keeps at least a tenth of the half size, so a large softness cannot turn the
  // ring inside out: a 1 x 1 patch has an inner half of 0.2 at softness 0.3 and 0.05 at softness
  // 2.
  const glm::vec2 inner = glm::max(half - glm::vec2(std::max(softness, 0.0f)), half * 0.1f);
  render::MeshData m;
  // A solid inner ring and a faded outer one around a centre vertex, `sides` around.
  const int sides = round ? 20 : 4;
  m.positions.emplace_back(0, 0, 0);
  m.colors.emplace_back(1, 1, 1, 1);
  for (int ring = 0; ring < 2; ++ring) {
    const glm::vec2 r = ring == 0 ? inner : half;
    for (int i = 0; i < sides; ++i) {
      glm::vec2 d;
      if (round) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / sides;
        d = {std::cos(a), std::sin(a)};
      } else {
        // Corners of the rectangle, counter-clockwise seen from above like the circle.
        static constexpr glm::vec2 corners[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        d = corners[i];
      }
      m.positions.emplace_back(d.x * r.x, 0, d.y * r.y);
      m.colors.emplace_back(1, 1, 1, ring == 0 ? 1 : 0);
    }
  }
  m.normals.assign(m.positions.size(), glm::vec3(0, 1, 0));
  // Vertex 0 is the centre, then come the inner and outer rings. The modulo closes the ring: with
  // 20 sides, at(0, 20) is vertex 1 again, and at(1, 0) is 21.
  const auto at = [sides](int ring, int i) { return static_cast<std::uint32_t>(1 + ring * sides + (i % sides)); };
  for (int i = 0; i < sides; ++i) {
    // Facing up: (b - a) x (c - a) points at a viewer above.
    m.indices.insert(m.indices.end(), {0, at(0, i + 1), at(0, i)});
    m.indices.insert(m.indices.end(), {at(0, i), at(0, i + 1), at(1, i + 1), at(0, i), at(1, i + 1), at(1, i)});
  }
  return m;
}

void BlobShadow::awake() { setUnlit(true); }

bool BlobShadow::findGround() {
  auto* physics = physics::PhysicsSystem::of(engine());
  grounded_ = false;
  if (!physics) return false;
  const Vec3 from = transform().position() + Vec3(0, kLookFrom, 0);
  // The ray starts kLookFrom above the object, so that much is added to keep reach measured from
  // the object itself: a reach of 3 casts 3.5 metres. Keeping the nearest hit makes the order of
  // the hits irrelevant.
  float nearest = reach + kLookFrom;
  for (const physics::Hit& hit : physics->raycastAll(from, Vec3(0, -1, 0), reach + kLookFrom)) {
    if (!hit.collider || hit.distance >= nearest || ownCollider(*hit.collider, gameObject())) continue;
    nearest = hit.distance;
    groundPoint_ = hit.point;
    groundNormal_ = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : Vec3(0, 1, 0);
    grounded_ = true;
  }
  return grounded_;
}

bool BlobShadow::prepare(render::MeshLibrary& meshes, render::DrawItem& out) {
  // Written as !(x > 0) so that NaN is rejected along with zero and negative sizes.
  if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    report("a BlobShadow needs a size > 0 on x and z");
    return false;
  }
  report("");
  const Vec3 position = transform().position();
  const Quat turn = transform().rotation();
  // Any change of position or rotation triggers a new look, otherwise only frames divisible by 30
  // do. A change to reach alone therefore waits for the next of these.
  if (!looked_ || position != lookedFrom_ || turn != lookedTurn_ || engine().time().frameCount % kLookAgainFrames == 0) {
    looked_ = true;
    lookedFrom_ = position;
    lookedTurn_ = turn;
    findGround();
  }
  if (!grounded_) return false;

  // Holds just what shapes the mesh, so equal patches share one; strength can change without a
  // rebuild.
  const render::MeshKey key{kShadowShape, {size.x, size.y, softness}, round ? 1u : 0u};
  if (!shadowMesh_ || !(key == shadowKey_)) {
    shadowKey_ = key;
    shadowMesh_ = meshes.find(key);
    if (!shadowMesh_) shadowMesh_ = meshes.add(key, makeShadowPatch(size, softness, round));
  }
  // Turned with the object about the vertical, then tilted onto the ground.
  const Vec3 forward = turn * Vec3(0, 0, 1);
  // Only the heading is kept, so a leaning object does not lean its shadow: a forward of (1, 0, 0)
  // gives 90 degrees.
  const float yaw = std::atan2(forward.x, forward.z);
  const Vec3 axis = glm::cross(Vec3(0, 1, 0), groundNormal_);
  // On level ground the axis has no length and normalizing it would give NaN, so no tilt is
  // applied. A normal with y 0.866 tilts by about 30 degrees.
  const Quat tilt = glm::length(axis) > 1e-5f
                        ? glm::angleAxis(std::acos(std::clamp(groundNormal_.y, -1.0f, 1.0f)), glm::normalize(axis))
                        : Quat(1, 0, 0, 0);
  // Applied right to left: heading, tilt, then the move to the ground. The lift follows the
  // normal, so it clears slopes too.
  const glm::mat4 world = glm::translate(glm::mat4(1), groundPoint_ + groundNormal_ * kLift) * glm::mat4_cast(tilt) *
                          glm::rotate(glm::mat4(1), yaw, glm::vec3(0, 1, 0));
  out.mesh = shadowMesh_;
  out.world = world;
  out.material = material();
  out.material.color = {0, 0, 0, std::clamp(strength, 0.0f, 1.0f)};
  out.material.unlit = true;
  return true;
}

void BlobShadow::forgetMesh() {
  MeshRenderer::forgetMesh();
  // The key may still match, so clearing the id is what makes the next prepare() look the mesh up
  // again.
  shadowMesh_ = {};
}

void BlobShadow::describe(TypeBuilder<BlobShadow>& t) {
  t.field("size", &BlobShadow::size).field("softness", &BlobShadow::softness).field("strength", &BlobShadow::strength);
  t.field("round", &BlobShadow::round).field("reach", &BlobShadow::reach);
}

}  // namespace platform
