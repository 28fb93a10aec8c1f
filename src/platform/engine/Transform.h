#pragma once
// Position, rotation and scale of a scene object within its parent, and the ordered list of
// its children. World values are derived from the chain of parents when first asked for and
// kept until this transform or one above it changes.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
  }
  Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) {
    localRotation_ = math::euler(e);
    markDirty();
  }

  Vec3 position() const {
    refresh();
    return worldPosition_;
  }
  Quat rotation() const {
    refresh();
    return worldRotation_;
  }
  Vec3 lossyScale() const {
    refresh();
    return worldScale_;
  }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }

  Vec3 forward() const { return rotation() * math::forward; }
  Vec3 right() const { return rotation() * math::right; }
  Vec3 up() const { return rotation() * math::up; }
  void setForward(const Vec3& f) { setRotation(math::lookRotation(f)); }

  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
  }
  Mat4 localToWorldMatrix() const;

  void translate(const Vec3& delta, Space space = Space::Self);
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& worldUp = math::up);

  // Hierarchy. Re-parenting keeps the world pose unless worldPositionStays is false, in
  // which case the local values are kept and the world pose follows the new parent.
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // A direct child by name, or a path of names separated by '/'. Inactive children count.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;

 private:
  friend class World;
  // A dirty transform's children are all dirty too, so marking stops at the first one that
  // already is, and a clean one's parents are all clean.
  void markDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
  }
  void refresh() const {
    if (dirty_) recompute();
  }
  void recompute() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_ = math::identity();
  Vec3 localScale_{1};
  mutable bool dirty_ = true;
  mutable Vec3 worldPosition_{0};
  mutable Quat worldRotation_ = math::identity();
  mutable Vec3 worldScale_{1};
};

// The object at `path` below the one object anywhere under `roots` named like its first
// name, "Player/Main Camera" for a player that a rig or a vehicle holds. Null when no object
// or more than one has that name, or the rest of the path leads nowhere. Paths from a root
// are looked up first by every caller; this is what they fall back on.
Transform* findBelowUniqueName(const std::vector<Transform*>& roots, std::string_view path, bool activeOnly);

}  // namespace platform
