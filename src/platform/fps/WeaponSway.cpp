/*
 * Turns the look pointer and the weapon's roll kick into a local rotation of the inventory object
 * each frame. Pitch and yaw ease towards a target set by the pointer, while roll jumps on a new
 * kick and decays to zero. The angles are kept between frames, so the motion carries on when the
 * weapon changes.
 */
#include "platform/fps/WeaponSway.h"

#include <algorithm>
#include <cmath>

#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"

namespace platform::fps {

void WeaponSway::start() {
  if (!inventory) inventory = gameObject().getComponentInChildren<WeaponInventory>(true);
}

void WeaponSway::update() {
  const float dt = engine().time().deltaTime;
  if (dt <= 0 || !inventory) return;
  FirearmState* weapon = inventory->active();
  auto* look = gameObject().getComponent<LookControl>();
  auto* pc = gameObject().getComponent<PlayerCharacter>();
  const bool zoomed = pc && pc->zoomed;
  const float amount = weapon ? (zoomed ? weapon->swayAmountZoomed : weapon->swayAmountUnzoomed) : 1.0f;
  const Vec2 p = look ? look->pointer : Vec2(0);
  // A pointer value of 10 or more gives the full swing; 4 gives 0.4 * 2.5 = 1 degree at amount 1.
  const Vec3 target{std::clamp(p.y * 0.1f, -1.0f, 1.0f) * swayDegrees * amount,
                    -std::clamp(p.x * 0.1f, -1.0f, 1.0f) * swayDegrees * amount, 0};
  // The exponential makes the easing independent of frame rate: at speed 10, 0.1 s covers about
  // 63% of the gap.
  angles_ += (target - angles_) * (1 - std::exp(-settleSpeed * dt));
  // A new kick tips the weapon at once; it settles back over a few frames.
  if (weapon && weapon->randZkick != lastKick_) {
    lastKick_ = weapon->randZkick;
    roll_ = weapon->randZkick * (zoomed ? 0.1f : 0.25f);
  }
  roll_ *= std::exp(-rollSettleSpeed * dt);
  inventory->transform().setLocalEulerAngles({angles_.x, angles_.y, roll_});
}

void WeaponSway::describe(TypeBuilder<WeaponSway>& t) {
  t.field("swayDegrees", &WeaponSway::swayDegrees).field("settleSpeed", &WeaponSway::settleSpeed);
  t.field("rollSettleSpeed", &WeaponSway::rollSettleSpeed).field("inventory", &WeaponSway::inventory);
}

}  // namespace platform::fps
