/*
 * Turns the player's last recorded damage into a fading pointer on the HUD. Each lateUpdate reads
 * the time and source of that damage from the player character, works out the opacity, then the
 * angle through angleAround, and moves, turns and fades the marker to match. start only fills in
 * the references left unset.
 */
#include "platform/fps/HitDirectionMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/fps/LookControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace platform::fps {

// With forward (0,0,1) and a source at +X of the eye, turn is 1 and the dot product 0, which gives
// 90 degrees; a source at -X gives -90.
float HitDirectionMarker::angleAround(const Vec3& eye, const Vec3& forward, const Vec3& source) {
  const Vec2 ahead{forward.x, forward.z};
  const Vec2 to{source.x - eye.x, source.z - eye.z};
  if (glm::length(ahead) < 1e-5f || glm::length(to) < 1e-5f) return 0;
  // Forward +Z, right +X: a view facing +Z has its source on the right when it lies at +X,
  // and that is the positive turn.
  const float turn = ahead.y * to.x - ahead.x * to.y;
  return glm::degrees(std::atan2(turn, glm::dot(ahead, to)));
}

void HitDirectionMarker::start() {
  if (!player) player = engine().world().findObjectOfType<PlayerCharacter>();
  if (!view && player && player->look && player->look->pitchTarget) view = player->look->pitchTarget;
  show(false);
}

void HitDirectionMarker::show(bool on) {
  if (marker && marker->activeSelf() != on) marker->setActive(on);
}

void HitDirectionMarker::lateUpdate() {
  const PlayerCharacter* body = player.get();
  // A negative lastDamageTime means there is no hit to show yet.
  if (!body || !marker || body->lastDamageTime < 0) {
    alpha = 0;
    show(false);
    return;
  }
  const double since = engine().time().time - body->lastDamageTime;
  // With fadeTime 1 and maxAlpha 0.85, half a second after the hit alpha is 0.425. A fadeTime of
  // zero or less hides the marker and avoids the division.
  alpha = fadeTime > 0 ? maxAlpha * std::clamp(1.0f - static_cast<float>(since) / fadeTime, 0.0f, 1.0f) : 0.0f;
  if (alpha <= 0) {
    show(false);
    return;
  }
  const Transform& eye = view ? view->transform() : body->transform();
  angle = angleAround(eye.position(), eye.forward(), body->lastDamageSource);
  show(true);
  // Screen y grows downwards: ahead is up the screen, behind is down.
  const float a = glm::radians(angle);
  // At 90 degrees and radius 150 this is (150, 0), right of centre; at 0 it is (0, -150), above
  // it.
  if (auto* rect = marker->getComponent<ui::UiRect>()) rect->anchoredPosition = {radius * std::sin(a), -radius * std::cos(a)};
  if (auto* image = marker->getComponent<ui::Image>()) {
    Color c = image->color();
    c.a = alpha;
    image->setColor(c);
    image->setRotation(angle);
  }
}

void HitDirectionMarker::describe(TypeBuilder<HitDirectionMarker>& t) {
  using H = HitDirectionMarker;
  t.field("player", &H::player).field("view", &H::view).field("marker", &H::marker);
  t.field("radius", &H::radius).field("fadeTime", &H::fadeTime).field("maxAlpha", &H::maxAlpha);
  t.field("angle", &H::angle).field("alpha", &H::alpha);
}

}  // namespace platform::fps
