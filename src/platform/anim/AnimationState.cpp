/*
 * Keeps the playback clock and weight of one clip: fadeTo sets a target and a rate, and each
 * advance moves the weight along that rate before it moves the time.
 */
#include "platform/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The public fields are declared before clip_, so they read the parameter before it is moved from.
AnimationState::AnimationState(AnimationClip clip)
    : speed(clip.speed), layer(clip.layer), wrapMode(clip.wrapMode), clip_(std::move(clip)) {
  clip_.prepare();
  length_ = clip_.duration();
}

void AnimationState::fadeTo(float target, float seconds, bool stopAtZero) {
  stopAtZero_ = stopAtZero;
  if (seconds <= 0 || weight == target) {
    weight = target;
    fadeRate_ = 0;
    if (stopAtZero && target <= 0) stop();
    return;
  }
  fadeTarget_ = target;
  fadeRate_ = std::abs(target - weight) / seconds;
}

void AnimationState::stop() {
  enabled = false;
  time = 0;
  weight = 0;
  fadeRate_ = 0;
  stopAtZero_ = false;
}

bool AnimationState::advance(float dt) {
  if (fadeRate_ > 0) {
    const float step = fadeRate_ * dt;
    // Landing on the target once the rest fits in one step keeps the weight from overshooting and
    // swinging around it.
    if (std::abs(fadeTarget_ - weight) <= step) {
      weight = fadeTarget_;
      fadeRate_ = 0;
    } else {
      weight += fadeTarget_ > weight ? step : -step;
    }
  }
  time = math::finiteOr(time + speed * dt, time);
  if (wrapMode != WrapMode::Once) return false;
  return (speed > 0 && time >= length_) || (speed < 0 && time <= 0);
}

}  // namespace platform
