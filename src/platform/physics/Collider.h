#pragma once
// Colliders and rigid bodies as scene components, on the physics server.
//
// A collider belongs to the nearest Rigidbody on its object or above it; without one it is
// static scenery (or a trigger volume) placed where its object is. Objects moved by code
// keep their colliders in step at every fixed step; dynamic bodies move their objects.
// Trigger and collision callbacks reach the components of both objects in the fixed step.
#include <optional>
#include <variant>

#include "platform/engine/Engine.h"
#include "platform/physics/HeightField.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class Rigidbody;

namespace physics {
class PhysicsSystem;
}

class Collider : public Component {
 public:
  Vec3 center{0};
  bool isTrigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;
  // When set, the collider meets only colliders whose objects carry this tag (a detector
  // volume that only the player sets off); everything else passes through it unseen, by its
  // components and by theirs. Costs nothing per step for the pairs it leaves out.
  std::string onlyTag;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  physics::ColliderId id() const { return id_; }
  Rigidbody* attachedRigidbody() const { return body_.get(); }
  // The shape in the collider's own scale; centre and size follow the object's scale.
  virtual physics::Shape shape() const = 0;
  // Rebuilds the collider after its fields changed.
  void refresh();

  template <class T>
  static void describeCollider(TypeBuilder<T>& t) {
    t.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
    t.field("friction", &Collider::friction).field("bounciness", &Collider::bounciness);
    t.field("onlyTag", &Collider::onlyTag);
  }

 private:
  friend class physics::PhysicsSystem;
  friend class Rigidbody;
  void create();
  void release();
  physics::Pose localPoseIn(const Transform& bodyFrame) const;
  physics::ColliderId id_;
  uint64_t key_ = 0;
  physics::BodyId ownBody_;  // a static body of its own when no rigid body carries it
  bool ownBodyListed_ = false;  // in the system's list of colliders with bodies of their own
  Ref<Rigidbody> body_;
  physics::Pose lastPose_;
  std::string filterTag_;  // the object's tag when its filter group was last worked out
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  physics::Shape shape() const override;
  static void describe(TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size);
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  physics::Shape shape() const override;
  static void describe(TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius);
  }
};

// Upright capsule; height runs tip to tip.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  physics::Shape shape() const override;
  static void describe(TypeBuilder<CapsuleCollider>& t) {
    describeCollider(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
  }
};

// Rolling ground: a grid of heights, `columns` x `rows` samples `cellSize` apart, starting at
// the object's position (shifted by `center`) and running along +X and +Z. Heights come from
// a list or, when it is empty, from `relief` (a valley around the field's middle) when that
// has banks or hills, else from gentle hills of `hillHeight`. `navigationHalfSize` above 0
// gives navigation only the samples within that distance of the middle (on x and z): the
// floor that is walked on, not the hills around it.
class TerrainCollider : public Collider {
 public:
  static constexpr int kMaxTerrainSide = 4097;
  static constexpr long long kMaxTerrainSamples = 1025LL * 1025;
  int columns = 33, rows = 33;
  float cellSize = 2;
  float hillHeight = 0;
  std::vector<float> heights;
  physics::TerrainRelief relief;
  float navigationHalfSize = 0;
  physics::Shape shape() const override;
  float heightAt(int column, int row) const;
  // Every sample, row by row, in the collider's own frame (the object's scale left out).
  physics::HeightFieldShape field() const;
  // The ground's height at world (x, z) as physics has it; the edge height beyond the field.
  float surfaceHeight(float x, float z) const;
  static void describe(TypeBuilder<TerrainCollider>& t) {
    describeCollider(t);
    // Samples cost memory and time in physics, drawing and navigation alike.
    t.field("columns", &TerrainCollider::columns, Range{1, kMaxTerrainSide});
    t.field("rows", &TerrainCollider::rows, Range{1, kMaxTerrainSide});
    t.field("cellSize", &TerrainCollider::cellSize, Range{1e-3, 1e4}).field("hillHeight", &TerrainCollider::hillHeight);
    t.field("heights", &TerrainCollider::heights).field("relief", &TerrainCollider::relief);
    t.field("navigationHalfSize", &TerrainCollider::navigationHalfSize);
    t.check([](const TerrainCollider& c) -> std::string {
      const long long samples = static_cast<long long>(c.columns) * c.rows;
      if (samples > kMaxTerrainSamples)
        return std::to_string(c.columns) + " x " + std::to_string(c.rows) + " samples are more than the " +
               std::to_string(kMaxTerrainSamples) + " a terrain may have";
      if (c.heights.size() > static_cast<size_t>(kMaxTerrainSamples))
        return "more heights than the " + std::to_string(kMaxTerrainSamples) + " samples a terrain may have";
      return {};
    });
  }
};

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 relativeVelocity{0};
  GameObject& gameObject() const { return collider->gameObject(); }
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  bool useGravity = true;
  float drag = 0;
  float angularDrag = 0.05f;
  bool isKinematic = false;
  float maxAngularVelocity = 7;
  bool freezeRotation = false;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& v);
  void addForce(const Vec3& force, physics::ForceMode mode = physics::ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& point, physics::ForceMode mode = physics::ForceMode::Force);
  void addRelativeTorque(const Vec3& torque, physics::ForceMode mode = physics::ForceMode::Force);
  void setKinematic(bool kinematic);
  void setUseGravity(bool use);
  void applySettings();
  physics::BodyId id() const { return id_; }

  static void describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class Collider;
  friend class physics::PhysicsSystem;
  void ensureBody();
  physics::BodyId id_;
  physics::Pose lastPose_;
};

}  // namespace platform
