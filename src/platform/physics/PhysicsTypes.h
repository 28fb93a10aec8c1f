#pragma once
// Value types of the physics server: ids, body and collider descriptions, query hits and
// contact events. Plain data; no backend type ever shows up here.
// The engine's math header forces the same glm layout; keep the two in step.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform::physics {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t layerBit(int layer) { return 1u << layer; }
inline constexpr uint32_t kAllGroups = 0xFFFFFFFFu;

// Thrown for stale ids and impossible descriptions (negative radius, layer 40, ...). The world
// is left exactly as it was.
class PhysicsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Ids are slot indexes with a generation: destroying a body or collider bumps its slot's
// generation, so an old id is recognised as stale instead of reaching a newcomer. A
// default-constructed id is empty and never valid.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ColliderId&) const = default;
};

std::string describe(BodyId id);
std::string describe(ColliderId id);

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Static bodies never move by themselves (scenery; they may still be placed by code).
// Kinematic bodies are moved by code and push dynamic ones. Dynamic bodies are simulated.
enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDesc {
  BodyType type = BodyType::Static;
  Pose pose;
  float mass = 1.0f;
  bool useGravity = true;
  // Drag as engines expose it: every step the velocity is divided by (1 + dt * drag), so a
  // falling body settles at roughly g / drag metres per second.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.0f;  // radians per second
  bool freezeRotation = false;
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};  // radians per second, world axes
  uint64_t userValue = 0;
};

// How a force call changes the body: Force and Acceleration act over the next step (mass
// counted or ignored), Impulse and VelocityChange act at once (mass counted or ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct BoxShape {
  Vec3 halfExtents{0.5f};
};
struct SphereShape {
  float radius = 0.5f;
};
// Along the collider's local Y axis; height runs tip to tip, caps included.
struct CapsuleShape {
  float radius = 0.5f;
  float height = 2.0f;
};
// Triangle soup for static scenery; static or kinematic bodies only. Rays hit a triangle only
// from its front, counter-clockwise side.
struct MeshShape {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};
// Terrain: rows x columns height samples, row-major. Sample (column c, row r) sits at local
// (c * cellSizeX, heights[r * columns + c], r * cellSizeZ). Static or kinematic bodies only.
struct HeightFieldShape {
  int columns = 0;
  int rows = 0;
  float cellSizeX = 1.0f;
  float cellSizeZ = 1.0f;
  std::vector<float> heights;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, HeightFieldShape>;

struct ColliderDesc {
  Shape shape = BoxShape{};
  Pose localPose;  // relative to the owning body
  bool isTrigger = false;
  int layer = 0;  // 0..31
  bool enabled = true;
  // Materials combine by product (a bouncy ball bounces only on a surface that gives some
  // bounce back). A dynamic body with several colliders uses its first solid collider's.
  float friction = 0.6f;
  float restitution = 0.0f;
  uint64_t userValue = 0;
  // Filtering beyond layers: the collider belongs to the groups set in `filterGroup` and
  // meets only colliders that belong to a group set in its `filterMask`, both ways round.
  uint32_t filterGroup = 1;
  uint32_t filterMask = kAllGroups;
};

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

struct RaycastHit {
  ColliderId collider;
  BodyId body;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};       // surface normal at the hit, facing the caster
  float distance = 0.0f;   // along the cast; for shape casts, how far the shape travelled
  uint64_t userValue = 0;  // the collider's
  uint64_t bodyUserValue = 0;
};

enum class ContactEventType { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// One contact starting or ending. For trigger events `collider` is the trigger (the lower id
// when both are). For collision events `collider` is the one with the lower id, `normal`
// points from `other` towards `collider`, and `relativeVelocity` is the velocity of
// `collider` relative to `other` at the contact point, taken before the step resolved the
// impact (a landing reports its falling speed). Exit events carry no contact data.
// User values are copied, so they stay readable after either collider is destroyed.
struct ContactEvent {
  ContactEventType type = ContactEventType::TriggerEnter;
  ColliderId collider;
  ColliderId other;
  BodyId body;
  BodyId otherBody;
  uint64_t userValue = 0;
  uint64_t otherUserValue = 0;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 relativeVelocity{0.0f};
};

struct WorldSettings {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace platform::physics
