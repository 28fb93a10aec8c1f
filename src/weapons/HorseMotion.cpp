/*
 * Each fixed step turns the horse if it has room, eases `speed` towards what the animator's state
 * asks for, slides the body that far and then settles its height. `speed` carries over between
 * steps, and slide() also cuts it on contact, so the next step accelerates from the reduced pace.
 * Jump() and Halt() move nothing themselves; they set state that the next step picks up.
 */
#include "weapons/HorseMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystem.h"

using namespace platform;

namespace {
constexpr float kSkin = 0.03f;
constexpr float kProbeAbove = 0.7f;  // the highest kerb the hooves step onto: the barrel clears it
}  // namespace

float HorseMotion::stateSpeed() const {
  if (!animator) return 0;
  // Mid cross-fade the horse already moves as the state it is going into.
  const AnimatorStateInfo state = animator->isInTransition() ? animator->nextState() : animator->currentState();
  if (state.IsName("Run")) return gallopSpeed;
  if (state.IsName("Back")) return -walkBackSpeed;
  if (state.IsName("Jump")) return speed;  // a leap carries the pace it was taken at
  return 0;
}

bool HorseMotion::blocked(const Quat& rotation) const {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics) return false;
  // With the default sizes this is 2.2 / 2 - 0.45 = 0.65 m, so the end spheres sit that far before
  // and behind the centre. The max turns a body shorter than its own width into a single sphere.
  const Vec3 axis = rotation * math::forward * (std::max(bodyLength * 0.5f - bodyRadius, 0.0f));
  const Vec3 centre = transform().position() + Vec3(0, bodyHeight, 0);
  return !physics->overlapSphere(centre - axis, bodyRadius, collisionMask).empty() ||
         !physics->overlapSphere(centre + axis, bodyRadius, collisionMask).empty();
}

void HorseMotion::slide(Vec3 move) {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics) {
    transform().setPosition(transform().position() + move);
    return;
  }
  const Vec3 axis = transform().forward() * (std::max(bodyLength * 0.5f - bodyRadius, 0.0f));
  // One pass meets the first wall, the others the walls met while sliding off it; what is left
  // after the third is dropped.
  for (int i = 0; i < 3 && glm::length(move) > 1e-5f; ++i) {
    const Vec3 centre = transform().position() + Vec3(0, bodyHeight, 0);
    const float dist = glm::length(move);
    const Vec3 dir = move / dist;
    auto hit = physics->capsuleCast(centre - axis, centre + axis, bodyRadius, dir, dist + kSkin, collisionMask);
    if (!hit) {
      transform().setPosition(transform().position() + move);
      return;
    }
    // Stops 0.03 m short of the wall: a 0.18 m move that hits at 0.10 travels 0.07 and leaves 0.11
    // to slide. A hit closer than the gap gives 0, not a step backwards.
    const float travel = std::max(0.0f, hit->distance - kSkin);
    transform().setPosition(transform().position() + dir * travel);
    const Vec3 rest = move - dir * travel;
    Vec3 n = hit->normal;
    // Only the horizontal part of the normal counts, so a sloping face cannot turn the slide
    // upwards; a surface with next to none ends the move.
    n.y = 0;
    if (glm::length(n) < 1e-4f) return;
    n = glm::normalize(n);
    move = rest - n * glm::dot(rest, n);
    // Running into a wall head-on stops the horse; glancing off one keeps most of the pace.
    speed *= std::clamp(1.0f - std::abs(glm::dot(dir, n)), 0.0f, 1.0f);
  }
}

void HorseMotion::settle(float dt) {
  Vec3 p = transform().position();
  verticalSpeed_ -= gravity * dt;
  float groundY = -1e9f;
  if (auto* physics = physics::PhysicsSystem::of(engine())) {
    auto hit = physics->raycast(p + Vec3(0, kProbeAbove, 0), Vec3(0, -1, 0), kProbeAbove + 50, collisionMask);
    if (hit) groundY = hit->point.y;
  } else {
    groundY = 0;
  }
  p.y += verticalSpeed_ * dt;
  // On level ground a 0.02 s step from rest gives -0.36 m/s and a dip of 7 mm, which this takes
  // back. Ground up to kProbeAbove higher lifts the horse onto it the same way.
  if (p.y <= groundY) {
    p.y = groundY;
    verticalSpeed_ = 0;
    grounded = true;
  } else {
    grounded = false;
  }
  transform().setPosition(p);
}

void HorseMotion::fixedUpdate() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0) return;
  // Turning: the flags, not the state, so a turn held through a gallop bends its line.
  const float turn = animator ? (animator->GetBool("TurnRight") ? 1.0f : 0.0f) - (animator->GetBool("TurnLeft") ? 1.0f : 0.0f) : 0.0f;
  if (turn != 0) {
    const Quat turned = math::euler(0, turn * turnSpeed * dt, 0) * transform().rotation();
    // A turn that would swing the rump into a wall waits until the horse has room.
    if (!blocked(turned)) transform().setRotation(turned);
  }
  // A flag that is still set ends the halt at once, so a dismount has to clear the steering as
  // well as call Halt().
  if (halted_ && animator && (animator->GetBool("Run") || animator->GetBool("Back"))) halted_ = false;
  const float target = halted_ ? 0.0f : stateSpeed();
  const float step = acceleration * dt;
  // With a 0.02 s step the pace changes by 0.24 m/s, so 0 to 9 takes about 0.75 s; min and max
  // keep it from overshooting the target.
  speed = target > speed ? std::min(target, speed + step) : std::max(target, speed - step);
  if (speed != 0) slide(transform().forward() * speed * dt);
  // Runs after the slide, so the ground is probed under the new place, and also at speed 0, so a
  // standing horse still falls.
  settle(dt);
}

void HorseMotion::Jump(bool pressed) {
  if (!pressed || !grounded) return;
  verticalSpeed_ = jumpSpeed;
  grounded = false;
  if (animator && animator->HasParameter("Jump")) animator->SetTrigger("Jump");
}

void HorseMotion::Halt() {
  speed = 0;
  halted_ = true;
}

void HorseMotion::describe(TypeBuilder<HorseMotion>& t) {
  using M = HorseMotion;
  t.field("animator", &M::animator).field("gallopSpeed", &M::gallopSpeed).field("walkBackSpeed", &M::walkBackSpeed);
  t.field("turnSpeed", &M::turnSpeed).field("acceleration", &M::acceleration).field("bodyRadius", &M::bodyRadius);
  t.field("bodyLength", &M::bodyLength).field("bodyHeight", &M::bodyHeight).field("jumpSpeed", &M::jumpSpeed);
  t.field("gravity", &M::gravity).field("speed", &M::speed);
  t.field("grounded", &M::grounded);
  t.op("Jump", &M::Jump).op("Halt", &M::Halt);
}
