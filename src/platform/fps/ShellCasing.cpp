#include "platform/fps/ShellCasing.h"

#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PointAudio.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform::fps {

void ShellCasing::InitializeShell() {
  if (!rigidbody) rigidbody = gameObject().getComponent<Rigidbody>();
  ejectedAt = engine().time().time;
  landed = false;
  // Born in the weapon's space so it leaves the gun where the gun is this frame; it flies
  // free from the next physics step.
  detachPending_ = transform().parent() != nullptr;
  Random& rnd = engine().random();
  if (rigidbody) {
    rigidbody->setKinematic(false);
    // One draw after the other: the order of a call's arguments is the compiler's choice, and
    // a browser build must spin the shell as the desktop one does.
    const float up = rnd.range(-shellRotateUp, shellRotateUp) * 4;
    const float side = rnd.range(-shellRotateSide, shellRotateSide) * 4;
    rigidbody->addRelativeTorque(Vec3(up, side, 0), physics::ForceMode::VelocityChange);
  }
  // Shells never push the player around.
  auto* physics = physics::PhysicsSystem::of(engine());
  auto* mine = gameObject().getComponent<Collider>();
  if (physics && mine && playerObj)
    if (auto* capsule = playerObj->getComponent<Collider>()) physics->ignoreCollision(*mine, *capsule);
}

void ShellCasing::fixedUpdate() {
  if (!detachPending_) return;
  detachPending_ = false;
  // Clearing the parent once is enough, and the flag keeps later steps from doing it again.
  transform().setParent(nullptr);
}

void ShellCasing::update() {
  if (ejectedAt < 0 || engine().time().time < ejectedAt + shellDuration) return;
  // Set before the release, so an idle case neither expires twice nor makes a sound.
  ejectedAt = -1;
  if (auto* spawner = PooledSpawner::of(engine())) spawner->release(&gameObject());
  else engine().destroy(&gameObject());
}

void ShellCasing::onCollisionEnter(const Collision&) {
  // Later bounces are silent until InitializeShell clears landed for the next use.
  if (landed || ejectedAt < 0) return;
  landed = true;
  PointAudio::PlayClipAt(engine(), landSound, transform().position(), 0.6f);
}

void ShellCasing::describe(TypeBuilder<ShellCasing>& t) {
  using S = ShellCasing;
  t.field("playerObj", &S::playerObj).field("dzAiming", &S::dzAiming).field("playerRB", &S::playerRB);
  t.field("weapon", &S::weapon).field("rigidbody", &S::rigidbody).field("FPSPlayerComponent", &S::FPSPlayerComponent);
  t.field("weaponObj", &S::weaponObj).field("poolIndex", &S::poolIndex).field("shellDuration", &S::shellDuration);
  t.field("shellRotateUp", &S::shellRotateUp).field("shellRotateSide", &S::shellRotateSide);
  t.field("landSound", &S::landSound).field("ejectedAt", &S::ejectedAt).field("landed", &S::landed);
}

}  // namespace platform::fps
