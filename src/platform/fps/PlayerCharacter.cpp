#include "platform/fps/PlayerCharacter.h"

#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerMotor.h"

namespace platform::fps {

void PlayerCharacter::awake() {
  // Links that are already set are kept; just the empty ones are looked up on this object.
  if (!input) input = gameObject().getComponent<FpsInput>();
  if (!motor) motor = gameObject().getComponent<PlayerMotor>();
  if (!look) look = gameObject().getComponent<LookControl>();
  if (!soundSource) soundSource = gameObject().getComponent<audio::AudioSource>();
}

void PlayerCharacter::start() {
  // A level starts at normal speed whatever the last scene left behind.
  engine().time().timeScale = 1;
  // updateBulletTime multiplies this base step by the time scale.
  initialFixedStep_ = engine().time().fixedDeltaTime;
}

void PlayerCharacter::update() {
  // Time comes back to normal speed whatever became of the body.
  updateBulletTime();
  if (dead) return;
  updateReticle();
}

void PlayerCharacter::updateBulletTime() {
  if (!allowBulletTime || !input) return;
  Time& t = engine().time();
  const bool wanted = input->bulletTimePress;
  if (wanted != bulletTimeActive) {
    bulletTimeActive = wanted;
    if (soundSource) soundSource->playOneShot(wanted ? bulletTimeStartSound : bulletTimeEndSound);
  }
  // A paused game (time scale 0) stays paused, also in the frame a pause arrives in from the
  // window: that frame's step was measured before the tap and is not 0, and easing by it
  // would lift the pause (and whatever covers the game would take the lifted speed for the
  // game's own).
  if (t.timeScale == 0) return;
  const float target = bulletTimeActive ? bulletTimeSpeed : 1.0f;
  const float before = t.timeScale;
  t.timeScale = math::moveTowards(t.timeScale, target, 10.0f * t.deltaTime);
  if (t.timeScale != before) t.fixedDeltaTime = initialFixedStep_ * t.timeScale;
}

void PlayerCharacter::updateReticle() {
  if (!usableProbe) return;
  const Transform& eye = look && look->pitchTarget ? look->pitchTarget->transform() : transform();
  const auto item = usableProbe(eye.position(), eye.forward(), reachDistance);
  const bool pickUp = item.has_value();
  const std::string info = item.value_or("");
  // The hook stays silent while the same description remains in view; two items with equal
  // descriptions count as one.
  if (pickUp != pickUpReticle || (pickUp && info != reticleItem)) {
    pickUpReticle = pickUp;
    reticleItem = info;
    if (onReticleChanged) onReticleChanged(pickUp, info);
  }
}

void PlayerCharacter::ApplyDamage(float damage) {
  // Less than one point counts as dead: 100 minus 99.5 leaves 0.5 and still ends in Die.
  if (dead || hitPoints < 1) return;
  // An invulnerable player still reports the hit, with hitPoints unchanged.
  if (!invulnerable) hitPoints -= damage;
  // Comes before Die, so on the fatal hit the hook still sees dead as false, and the number may be
  // negative.
  if (onHealthReported) onHealthReported(hitPoints);
  if (hitPoints < 1) Die();
}

void PlayerCharacter::ApplyDamageFrom(float damage, const Vec3& source) {
  // Tested here as well as in ApplyDamage, so a hit on a dead body does not overwrite the last
  // source. Source and time are stored first, so the health hook already finds them.
  if (dead || hitPoints < 1) return;
  lastDamageSource = source;
  lastDamageTime = engine().time().time;
  ApplyDamage(damage);
}

void PlayerCharacter::Die() {
  if (dead) return;
  dead = true;
  if (input) input->fireHold = false;
  if (motor) motor->setEnabled(false);
  // Down to the ground: the view sinks and tips over.
  if (look && look->pitchTarget) {
    Transform& cam = look->pitchTarget->transform();
    // A camera 1.6 above its parent drops to 0.4.
    cam.setLocalPosition(cam.localPosition() * Vec3(1, 0.25f, 1));
    cam.setLocalEulerAngles({-20, 0, 35});
  }
  if (look) look->setEnabled(false);
}

void PlayerCharacter::describe(TypeBuilder<PlayerCharacter>& t) {
  t.field("hitPoints", &PlayerCharacter::hitPoints).field("maximumHitPoints", &PlayerCharacter::maximumHitPoints);
  t.field("invulnerable", &PlayerCharacter::invulnerable).field("dead", &PlayerCharacter::dead);
  t.field("restarting", &PlayerCharacter::restarting).field("zoomed", &PlayerCharacter::zoomed);
  t.field("canBackstab", &PlayerCharacter::canBackstab).field("showAmmo", &PlayerCharacter::showAmmo);
  t.field("lastHitTime", &PlayerCharacter::lastHitTime);
  t.field("lastDamageSource", &PlayerCharacter::lastDamageSource).field("lastDamageTime", &PlayerCharacter::lastDamageTime);
  t.field("allowBulletTime", &PlayerCharacter::allowBulletTime).field("bulletTimeSpeed", &PlayerCharacter::bulletTimeSpeed);
  t.field("bulletTimeActive", &PlayerCharacter::bulletTimeActive);
  t.field("reachDistance", &PlayerCharacter::reachDistance).field("pickUpReticle", &PlayerCharacter::pickUpReticle);
  t.field("reticleItem", &PlayerCharacter::reticleItem);
  t.field("input", &PlayerCharacter::input).field("motor", &PlayerCharacter::motor).field("look", &PlayerCharacter::look);
  t.field("soundSource", &PlayerCharacter::soundSource).field("bulletTimeStartSound", &PlayerCharacter::bulletTimeStartSound);
  t.field("bulletTimeEndSound", &PlayerCharacter::bulletTimeEndSound);
  t.op("ApplyDamage", &PlayerCharacter::ApplyDamage).op("UpdateHitTime", &PlayerCharacter::UpdateHitTime);
  t.op("Die", &PlayerCharacter::Die);
}

}  // namespace platform::fps
