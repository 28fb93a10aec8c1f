#pragma once
// The physics server inside the engine: steps the world in the fixed step, keeps colliders
// and objects in step, delivers trigger and collision callbacks, and answers casts in terms
// of collider components. An engine service and a subsystem.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform::physics {

struct Hit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Rigidbody* rigidbody = nullptr;
  Transform& transform() const { return collider->transform(); }
};

class PhysicsSystem final : public Subsystem {
 public:
  // Installs itself in the engine (service and subsystem) on a fresh world.
  PhysicsSystem(Engine& engine, std::unique_ptr<PhysicsWorld> world);
  ~PhysicsSystem() override;
  static PhysicsSystem* of(Engine& engine) { return engine.service<PhysicsSystem>(); }

  PhysicsWorld& world() { return *world_; }

  std::optional<Hit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                             uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
  std::vector<Hit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                              uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
  std::optional<Hit> linecast(const Vec3& from, const Vec3& to, uint32_t layerMask = kAllLayers,
                              bool includeTriggers = false) const;
  std::optional<Hit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
  std::optional<Hit> capsuleCast(const Vec3& p1, const Vec3& p2, float radius, const Vec3& direction,
                                 float maxDistance, uint32_t layerMask = kAllLayers,
                                 bool includeTriggers = false) const;
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                       bool includeTriggers = false) const;
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);

  // Used by the components.
  uint64_t enroll(Collider& c);
  void withdraw(uint64_t key);
  Collider* colliderOf(uint64_t key) const;
  void syncNow(Collider& c);
  // Filter bits for the `onlyTag` rule: group 1 is everybody, and each tag that some
  // collider's `onlyTag` names gets a group of its own (up to 31 such tags; past that a
  // collider meets everything, as if it had none).
  uint32_t groupOf(const std::string& tag) const;
  uint32_t maskFor(const std::string& onlyTag);
  // A collider that made a body of its own: its object's moves are looked for every step.
  void enrollOwnBody(Collider& c) {
    if (c.ownBodyListed_) return;
    c.ownBodyListed_ = true;
    ownBodies_.push_back(&c);
  }
  void enrollBody(Rigidbody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
  }

  void fixedStep(Engine& engine, float dt) override;

 private:
  std::optional<Hit> toHit(const std::optional<RaycastHit>& h) const;
  void pushPoses();
  void pullPoses();
  void deliver();
  void regroup(Collider& c, const std::string* joined);

  Engine& engine_;
  std::unique_ptr<PhysicsWorld> world_;
  std::unordered_map<uint64_t, Ref<Collider>> colliders_;
  std::vector<Ref<Rigidbody>> bodies_;  // every rigid body that made a body; stale ones drop out
  std::vector<Ref<Collider>> ownBodies_;  // colliders that made a body of their own; likewise
  uint64_t nextKey_ = 1;
  std::vector<std::string> groupTags_;  // group bit i + 1 is groupTags_[i]
  uint64_t seenLabels_ = ~uint64_t(0);  // the world's labelChanges() at the last push
};

// Registers Collider types and Rigidbody.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace platform::physics
