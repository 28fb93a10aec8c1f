/*
 * Keeps local and world poses in step and edits the hierarchy. Reads go through cached world
 * values, which recompute rebuilds from the parent chain; world setters convert the requested pose
 * to local values and mark the subtree dirty, so the next read derives it again. Parent and
 * sibling changes go through the World, which also keeps the list of roots.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace platform {

// With an unrotated parent at (10,0,0) of scale 2, a local position of (1,0,0) becomes (12,0,0) in
// the world.
void Transform::recompute() const {
  if (!parent_) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    // The parent's cached fields are read directly below, so it must be current first; this climbs
    // to the nearest clean ancestor.
    parent_->refresh();
    worldPosition_ = parent_->transformPoint(localPosition_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // Scales multiply axis by axis and ignore the rotation between parent and child, so skew from
    // a non-uniform parent is lost.
    worldScale_ = parent_->worldScale_ * localScale_;
  }
  dirty_ = false;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return position() + rotation() * (lossyScale() * local);
}

// Undoes transformPoint in reverse order: translation, rotation, then scale. An axis with zero
// scale yields 0 instead of a division by zero.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  const Vec3 s = lossyScale();
  const Vec3 p = glm::inverse(rotation()) * (world - position());
  return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0, s.z != 0 ? p.z / s.z : 0};
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 m = glm::mat4_cast(rotation());
  const Vec3 s = lossyScale();
  // Scaling the columns of the rotation applies scale before rotation, so the matrix maps a point
  // just as transformPoint does.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(position(), 1);
  return m;
}

void Transform::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markDirty();
}

// World rotation is parent times local, so the local one is the parent's inverse times q.
// Normalizing keeps rounding from building up over repeated turns.
void Transform::setRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  markDirty();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

// A Self delta is rotated but not scaled: one unit stays one world unit on an object of scale 2.
void Transform::translate(const Vec3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = math::euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

// Turns the offset from the pivot and the object itself alike: 180 degrees about y through the
// origin takes (1,0,0) to (-1,0,0).
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat r = math::angleAxis(degrees, axis);
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  // A target this close gives no usable direction, so the rotation stays as it was.
  if (glm::length(d) > 1e-6f) setRotation(math::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // The world pose has to be read before the move, since reparent marks it dirty and it would then
  // follow the new parent.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  owner_.world().reparent(owner_, parent ? &parent->gameObject() : nullptr);
  if (worldPositionStays) {
    setPosition(p);
    setRotation(r);
    // parent_ is the new parent by now. A world scale of 2 under a parent scale of 4 needs a local
    // 0.5; an axis where the parent is 0 takes the world scale unchanged.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    setLocalScale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                   ps.z != 0 ? s.z / ps.z : s.z});
  }
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// Gives -1 for a transform in neither list, such as a staged root that has not been committed.
int Transform::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_.world().rootTransforms();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) { owner_.world().moveSibling(owner_, index); }

// moveSibling clamps the oversized index to the end of the list.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// Follows the first matching child at each level without backtracking, so a later sibling of the
// same name is not tried. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name() == name && !c->gameObject().destroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform* findBelowUniqueName(const std::vector<Transform*>& roots, std::string_view path, bool activeOnly) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  Transform* named = nullptr;
  int count = 0;
  std::vector<Transform*> open(roots.begin(), roots.end());
  // The second match already settles the answer, so the walk stops there.
  while (!open.empty() && count < 2) {
    Transform* t = open.back();
    open.pop_back();
    const GameObject& o = t->gameObject();
    if (o.destroyed() || (activeOnly && !o.activeInHierarchy())) continue;
    if (o.name() == first) {
      named = t;
      ++count;
    }
    // Children are searched below a match too, because a namesake inside it also makes the name
    // ambiguous.
    open.insert(open.end(), t->children().begin(), t->children().end());
  }
  if (count != 1) return nullptr;
  if (slash == std::string_view::npos) return named;
  Transform* found = named->find(path.substr(slash + 1));
  // find accepts inactive children, so the end of the path is checked again here.
  if (found && activeOnly && !found->gameObject().activeInHierarchy()) return nullptr;
  return found;
}

// A transform counts as its own child, which setParent's cycle check can build on.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace platform
