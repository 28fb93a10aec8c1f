/*
 * An enabled collider is mirrored by one in the physics world, hung on the body of the Rigidbody
 * above it or on a static body of its own. create and release make and undo that mirror, shape
 * supplies the geometry with the object's scale worked in, and Rigidbody moves colliders between
 * the two homes as it is enabled and disabled. An empty id_ means nothing stands in the world yet,
 * which lets create and ensureBody be called again without harm.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystem.h"

namespace platform {

using physics::PhysicsSystem;

namespace {

// Sizes stay positive when an object is mirrored: a scale of (-2, 1, 1) counts as (2, 1, 1).
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

physics::Pose poseOf(const Transform& t) { return {t.position(), t.rotation()}; }

}  // namespace

// --- Collider -----------------------------------------------------------------------------

physics::Pose Collider::localPoseIn(const Transform& bodyFrame) const {
  // The collider's centre (in its object's scaled space) relative to the body's frame.
  const Vec3 worldCenter = transform().transformPoint(center);
  // Only position and rotation are undone, not the body's scale, so the offset stays in world
  // units: an unrotated body at (10, 0, 0) and a centre at (12, 1, 0) give (2, 1, 0).
  const Quat inv = glm::inverse(bodyFrame.rotation());
  return {inv * (worldCenter - bodyFrame.position()), inv * transform().rotation()};
}

void Collider::create() {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  if (!sys || id_) return;
  physics::PhysicsWorld& w = sys->world();
  Rigidbody* rb = gameObject().getComponentInParent<Rigidbody>();
  // A disabled body counts as none: the collider stands as static scenery until
  // Rigidbody::onEnable takes it over.
  if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
  physics::BodyId body;
  physics::Pose local;
  if (rb) {
    // The collider may wake before its Rigidbody, whose id_ would then still be empty.
    rb->ensureBody();
    body = rb->id_;
    local = localPoseIn(rb->transform());
    body_ = rb;
  } else {
    physics::BodyDesc bd;
    bd.type = physics::BodyType::Static;
    bd.pose = poseOf(transform());
    ownBody_ = w.createBody(bd);
    sys->enrollOwnBody(*this);
    body = ownBody_;
    // The signed scale is used here, unlike in shape, so a mirrored object mirrors the offset too:
    // a centre x of 1 at scale -2 lands at -2.
    local = {center * transform().lossyScale(), math::identity()};
    lastPose_ = bd.pose;
  }
  // The key outlives release, so a rebuilt collider keeps it; onDestroy gives it up.
  if (!key_) key_ = sys->enroll(*this);
  physics::ColliderDesc cd;
  cd.shape = shape();
  cd.localPose = local;
  cd.isTrigger = isTrigger;
  cd.layer = gameObject().layer();
  cd.friction = friction;
  cd.restitution = bounciness;
  cd.userValue = key_;
  // maskFor may add a group for onlyTag, so it runs before groupOf, which has to see that group
  // when this object carries the same tag.
  cd.filterMask = sys->maskFor(onlyTag);
  cd.filterGroup = sys->groupOf(gameObject().tag());
  filterTag_ = gameObject().tag();
  id_ = w.createCollider(body, cd);
}

void Collider::release() {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  if (!sys) return;
  physics::PhysicsWorld& w = sys->world();
  if (id_ && w.isValid(id_)) w.destroyCollider(id_);
  if (ownBody_) w.destroyBody(ownBody_);
  id_ = {};
  ownBody_ = {};
  body_ = nullptr;
}

void Collider::onEnable() { create(); }
void Collider::onDisable() { release(); }

void Collider::onDestroy() {
  release();
  if (PhysicsSystem* sys = PhysicsSystem::of(engine()); sys && key_) sys->withdraw(key_);
  key_ = 0;
}

void Collider::refresh() {
  if (!isActiveAndEnabled()) return;
  release();
  create();
}

// Half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
physics::Shape BoxCollider::shape() const { return physics::BoxShape{size * 0.5f * absScale(transform())}; }

physics::Shape SphereCollider::shape() const {
  const Vec3 s = absScale(transform());
  // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  return physics::SphereShape{radius * std::max({s.x, s.y, s.z})};
}

physics::Shape CapsuleCollider::shape() const {
  const Vec3 s = absScale(transform());
  const float r = radius * std::max(s.x, s.z);
  // The height never falls below the two caps: radius 0.5 and height 2 at scale (3, 1, 1) give a
  // radius of 1.5 and a height of 3, which is a sphere.
  return physics::CapsuleShape{r, std::max(height * s.y, 2 * r)};
}

float TerrainCollider::heightAt(int column, int row) const {
  const size_t i = static_cast<size_t>(row) * columns + column;
  if (i < heights.size()) return heights[i];
  const float x = column * cellSize, z = row * cellSize;
  const float cx = (columns - 1) * cellSize * 0.5f, cz = (rows - 1) * cellSize * 0.5f;
  if (relief.active()) return relief.height(x - cx, z - cz);
  if (hillHeight == 0) return 0;
  // Gentle hills that stay flat near the middle, so levels have open ground to fight on.
  const float edge = std::clamp((std::hypot(x - cx, z - cz) - cx * 0.45f) / (cx * 0.55f), 0.0f, 1.0f);
  // With 33 columns 2 apart, cx is 32: the ground is flat within 14.4 of the middle and edge
  // reaches 1 at 32. The wave factor stays between 0.2 and 1, so a positive hillHeight never digs
  // below 0.
  return hillHeight * edge * (0.6f + 0.4f * std::sin(x * 0.21f) * std::cos(z * 0.17f));
}

physics::HeightFieldShape TerrainCollider::field() const {
  physics::HeightFieldShape h;
  h.columns = columns;
  h.rows = rows;
  h.cellSizeX = h.cellSizeZ = cellSize;
  // Returns before the resize, where a negative count would turn into a huge size.
  if (columns < 1 || rows < 1) return h;
  h.heights.resize(static_cast<size_t>(columns) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) h.heights[static_cast<size_t>(r) * columns + c] = heightAt(c, r);
  return h;
}

physics::Shape TerrainCollider::shape() const {
  physics::HeightFieldShape h = field();
  const Vec3 s = absScale(transform());
  if (s != Vec3(1)) {
    h.cellSizeX *= s.x;
    h.cellSizeZ *= s.z;
    for (float& v : h.heights) v *= s.y;
  }
  return h;
}

float TerrainCollider::surfaceHeight(float x, float z) const {
  // Back into the field's frame: its object's pose, then the centre in the scaled space.
  const Vec3 s = absScale(transform());
  const Vec3 origin = transform().position() + transform().rotation() * (center * transform().lossyScale());
  const Vec3 local = glm::inverse(transform().rotation()) * (Vec3(x, 0, z) - origin);
  // Samples are unscaled, so the point is divided by the scale and the height multiplied back: at
  // scale (2, 3, 2), local x 8 reads field x 4, and a sample height of 1 becomes 3. Reading
  // through heightAt avoids building the whole field for one point.
  const float y = physics::heightFieldSurface(
                      columns, rows, cellSize, cellSize, [this](int c, int r) { return heightAt(c, r); },
                      local.x / s.x, local.z / s.z) *
                  s.y;
  return (origin + transform().rotation() * Vec3(local.x, y, local.z)).y;
}

// --- Rigidbody ----------------------------------------------------------------------------

void Rigidbody::ensureBody() {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  if (!sys || id_) return;
  physics::BodyDesc bd;
  bd.type = isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
  bd.pose = poseOf(transform());
  bd.mass = mass;
  bd.useGravity = useGravity;
  bd.drag = drag;
  bd.angularDrag = angularDrag;
  bd.maxAngularVelocity = maxAngularVelocity;
  bd.freezeRotation = freezeRotation;
  id_ = sys->world().createBody(bd);
  lastPose_ = bd.pose;
  sys->enrollBody(*this);
}

void Rigidbody::onEnable() {
  ensureBody();
  // Colliders that woke first stood on their own; they move onto this body now.
  for (Collider* c : gameObject().getComponentsInChildren<Collider>())
    if (c->isActiveAndEnabled() && c->gameObject().getComponentInParent<Rigidbody>() == this) {
      // create does nothing while id_ is set, so the old mirror has to go first. Colliders under a
      // nested Rigidbody fail the test above and stay where they are.
      c->release();
      c->create();
    }
}

void Rigidbody::onDisable() {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  if (!sys || !id_) return;
  std::vector<Collider*> carried;
  for (Collider* c : gameObject().getComponentsInChildren<Collider>(true))
    if (c->body_.get() == this) {
      // The ids are dropped by hand instead of through release, because the colliders go with the
      // body destroyed below.
      c->id_ = {};
      c->body_ = nullptr;
      carried.push_back(c);
    }
  sys->world().destroyBody(id_);
  id_ = {};
  // Colliders that stay on become scenery again.
  for (Collider* c : carried)
    if (c->isActiveAndEnabled()) c->create();
}

void Rigidbody::onDestroy() { onDisable(); }

// Runs expr with `w` as the physics world, or skips it when there is no system or body. Commas in
// expr must sit inside parentheses, or the preprocessor splits the argument.
#define PLATFORM_WITH_BODY(expr)                   \
  if (PhysicsSystem* sys = PhysicsSystem::of(engine()); sys && id_) { \
    auto& w = sys->world();                         \
    expr;                                           \
  }

Vec3 Rigidbody::velocity() const {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  return sys && id_ ? sys->world().velocity(id_) : Vec3(0);
}
// Without a body the value is dropped, not kept for when one is made.
void Rigidbody::setVelocity(const Vec3& v) { PLATFORM_WITH_BODY(w.setVelocity(id_, v)) }
Vec3 Rigidbody::angularVelocity() const {
  PhysicsSystem* sys = PhysicsSystem::of(engine());
  return sys && id_ ? sys->world().angularVelocity(id_) : Vec3(0);
}
void Rigidbody::setAngularVelocity(const Vec3& v) { PLATFORM_WITH_BODY(w.setAngularVelocity(id_, v)) }
void Rigidbody::addForce(const Vec3& f, physics::ForceMode m) { PLATFORM_WITH_BODY(w.addForce(id_, f, m)) }
void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, physics::ForceMode m) {
  PLATFORM_WITH_BODY(w.addForceAtPosition(id_, f, p, m))
}
void Rigidbody::addRelativeTorque(const Vec3& t, physics::ForceMode m) { PLATFORM_WITH_BODY(w.addRelativeTorque(id_, t, m)) }

void Rigidbody::setKinematic(bool kinematic) {
  // The field is stored even without a body, so ensureBody can start from it. PhysicsSystem also
  // reads it to choose how poses travel, so field and body type have to change together.
  isKinematic = kinematic;
  PLATFORM_WITH_BODY(w.setBodyType(id_, kinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic))
}

void Rigidbody::setUseGravity(bool use) {
  useGravity = use;
  PLATFORM_WITH_BODY(w.setUseGravity(id_, use))
}

void Rigidbody::applySettings() {
  PLATFORM_WITH_BODY({
    w.setMass(id_, mass);
    w.setUseGravity(id_, useGravity);
    w.setDrag(id_, drag);
    w.setAngularDrag(id_, angularDrag);
    w.setMaxAngularVelocity(id_, maxAngularVelocity);
    w.setFreezeRotation(id_, freezeRotation);
    w.setBodyType(id_, isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic);
  })
}
#undef PLATFORM_WITH_BODY

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass).field("useGravity", &Rigidbody::useGravity).field("drag", &Rigidbody::drag);
  t.field("angularDrag", &Rigidbody::angularDrag).field("isKinematic", &Rigidbody::isKinematic);
  t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).field("freezeRotation", &Rigidbody::freezeRotation);
  t.property<Vec3>("velocity", [](const Rigidbody& r) { return r.velocity(); },
                   [](Rigidbody& r, Vec3 v) { r.setVelocity(v); });
  t.op("applySettings", &Rigidbody::applySettings);
}

}  // namespace platform
