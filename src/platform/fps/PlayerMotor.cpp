/*
 * Moves the player by casts in each physics step, with no rigid body pushing it. fixedUpdate turns
 * the input into a horizontal velocity, adds jump and gravity, lets slide carry the body sideways
 * along obstacles, and then uses groundProbe to decide between standing and falling. The order
 * matters: the probe must look below the place that slide has reached. The grounded flag set at
 * the end of one step decides in the next whether a sprint or jump is allowed and how far down the
 * body may snap. Positions are those of the feet.
 */
#include "platform/fps/PlayerMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystem.h"

namespace platform::fps {

namespace {
// Gap kept between the capsule and a wall, so the next cast does not begin in contact with it.
constexpr float kSkin = 0.02f;
constexpr float kStepHeight = 0.35f;
}  // namespace

void PlayerMotor::awake() {
  if (!capsule) capsule = gameObject().getComponent<CapsuleCollider>();
  // Starts the fall measure at the real height: a body placed at -5 that lands at -6 has fallen 1,
  // not 6 from a peak of 0.
  highestY_ = transform().position().y;
}

bool PlayerMotor::groundProbe(float maxDrop, float& groundY) const {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics || !capsule) return false;
  // Slightly thinner than the body, so a wall it touches is less likely to be taken for ground.
  const float r = capsule->radius * 0.95f;
  // The sphere's lowest point starts kStepHeight above the feet, so ground up to that much higher
  // is found too and the body can step up onto it.
  const Vec3 origin = transform().position() + Vec3(0, r + kStepHeight, 0);
  auto hit = physics->sphereCast(origin, r, Vec3(0, -1, 0), kStepHeight + maxDrop, collisionMask);
  // A normal with y below 0.6 means a slope steeper than about 53 degrees, which does not count as
  // ground.
  if (!hit || hit->normal.y < 0.6f) return false;
  // Height of the sphere's lowest point at the moment of contact.
  groundY = origin.y - hit->distance - r;
  return true;
}

void PlayerMotor::slide(Vec3 move) {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics || !capsule) {
    // With no physics or no capsule there is nothing to cast, so the body moves freely.
    transform().setPosition(transform().position() + move);
    return;
  }
  const float r = capsule->radius;
  const float h = std::max(capsule->height, 2 * r);
  // Each pass spends part of the move and turns the rest along the surface it hit. Three passes
  // cope with a corner; what is left after them is dropped.
  for (int i = 0; i < 3 && glm::length(move) > 1e-5f; ++i) {
    const Vec3 base = transform().position();
    // The capsule lifted by a step, so low kerbs do not stop it.
    const Vec3 p1 = base + Vec3(0, r + kStepHeight, 0);
    // The upper centre never lies below the lower one, even for a capsule too short to be lifted
    // by a step.
    const Vec3 p2 = base + Vec3(0, std::max(h - r, r + kStepHeight), 0);
    const float dist = glm::length(move);
    const Vec3 dir = move / dist;
    auto hit = physics->capsuleCast(p1, p2, r * 0.98f, dir, dist + kSkin, collisionMask);
    if (!hit) {
      transform().setPosition(base + move);
      return;
    }
    const float travel = std::max(0.0f, hit->distance - kSkin);
    transform().setPosition(base + dir * travel);
    Vec3 rest = move - dir * travel;
    // Slide along what we hit; keep the wall from pushing us up or down.
    Vec3 n = hit->normal;
    n.y = 0;
    // A hit from straight above or below gives no sideways direction to slide along, and
    // normalizing a near-zero vector would fail.
    if (glm::length(n) < 1e-4f) return;
    n = glm::normalize(n);
    // Removes the part that runs into the wall: a rest of (0.07, 0, 0) against a wall at 45
    // degrees becomes 0.035 along x and 0.035 along z, up to sign.
    move = rest - n * glm::dot(rest, n);
  }
}

void PlayerMotor::fixedUpdate() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0) return;
  auto* input = gameObject().getComponent<FpsInput>();
  inputX = input ? std::clamp(input->moveX, -1.0f, 1.0f) : 0.0f;
  inputY = input ? std::clamp(input->moveY, -1.0f, 1.0f) : 0.0f;
  const bool jumpPressed = input && input->jumpPress;

  // Sprint: held while moving forward, on the ground.
  sprintActive = canRun && input && input->sprintHold && grounded && (!sprintForwardOnly || inputY > 0.1f) &&
                 !cancelSprint;
  const float speed = sprintActive ? sprintSpeed : walkSpeed;
  Vec3 wish = transform().right() * inputX + transform().forward() * inputY;
  wish.y = 0;
  // Shortens diagonals, which would otherwise be about 1.41 times as fast, but leaves a
  // half-pushed stick at half speed.
  if (glm::length(wish) > 1) wish = glm::normalize(wish);
  velocity.x = wish.x * speed;
  velocity.z = wish.z * speed;
  moving = glm::length(wish) > 0.05f;

  // Jump once per press, from the ground.
  if (grounded && jumpPressed && !jumpWasPressed_) {
    // The upward speed fails the landing test below, so the body is not snapped back to the floor:
    // with a 0.02 step, 4.5 becomes 4.14 after gravity.
    velocity.y = jumpSpeed;
    jumping = true;
    grounded = false;
  }
  // Remembered in the air as well, so a press held through the landing does not jump again.
  jumpWasPressed_ = jumpPressed;
  velocity.y -= gravity * dt;

  slide(Vec3(velocity.x, 0, velocity.z) * dt);

  // Vertical: fall onto the ground, or snap down small steps while walking.
  Vec3 p = transform().position();
  float groundY = 0;
  const float drop = std::max(0.0f, -velocity.y * dt);
  // A body on the ground looks a step height further down, so walking off a low kerb stays a walk
  // instead of starting a fall.
  const bool ground = groundProbe(drop + (grounded ? kStepHeight : 0.0f), groundY);
  if (velocity.y <= 0 && ground && groundY >= p.y - drop - (grounded ? kStepHeight : 0.0f) - kSkin) {
    p.y = groundY;
    // Measured from the highest point since the body last stood, and kept until the next landing.
    if (!grounded) fallingDistance = std::max(0.0f, highestY_ - p.y);
    grounded = true;
    jumping = false;
    velocity.y = 0;
    highestY_ = p.y;
  } else {
    p.y += velocity.y * dt;
    grounded = false;
    highestY_ = std::max(highestY_, p.y);
  }
  transform().setPosition(p);
}

void PlayerMotor::describe(TypeBuilder<PlayerMotor>& t) {
  using M = PlayerMotor;
  t.field("walkSpeed", &M::walkSpeed).field("sprintSpeed", &M::sprintSpeed).field("jumpSpeed", &M::jumpSpeed);
  t.field("gravity", &M::gravity).field("inputX", &M::inputX).field("inputY", &M::inputY);
  t.field("bodyModelObj", &M::bodyModelObj).field("hideWeapon", &M::hideWeapon);
  t.field("sprintActive", &M::sprintActive).field("sprintReload", &M::sprintReload);
  t.field("cancelSprint", &M::cancelSprint).field("moving", &M::moving).field("prone", &M::prone);
  t.field("proneRisen", &M::proneRisen).field("crouched", &M::crouched).field("grounded", &M::grounded);
  t.field("jumping", &M::jumping).field("fallingDistance", &M::fallingDistance);
  t.field("sprintForwardOnly", &M::sprintForwardOnly).field("midPos", &M::midPos);
  t.field("standingCamHeight", &M::standingCamHeight).field("holdingBreath", &M::holdingBreath);
  t.field("lowerGunForClimb", &M::lowerGunForClimb).field("lowerGunForSwim", &M::lowerGunForSwim);
  t.field("holdingObject", &M::holdingObject).field("canRun", &M::canRun);
  t.field("playerHeightMod", &M::playerHeightMod).field("capsule", &M::capsule).field("velocity", &M::velocity);
}

}  // namespace platform::fps
