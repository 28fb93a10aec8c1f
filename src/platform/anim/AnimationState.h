#pragma once
// One clip of an Animation player as it plays: its own copy of the clip, the time, speed,
// layer and weight, and whether it plays. Code changes these freely between frames.
#include <string>

#include "platform/anim/AnimationClip.h"

namespace platform {

class AnimationState {
 public:
  explicit AnimationState(AnimationClip clip);

  const std::string& name() const { return clip_.name; }
  const AnimationClip& clip() const { return clip_; }
  float length() const { return length_; }

  // Seconds into the clip. Looping and clamped clips count on past the end (and below 0 when
  // played backwards), so 2.5 lengths into a loop reads as normalised time 2.5.
  float time = 0;
  float speed = 1;  // negative plays backwards
  int layer = 0;
  float weight = 0;
  bool enabled = false;  // plays
  WrapMode wrapMode = WrapMode::Once;

  float normalizedTime() const { return length_ > 0 ? time / length_ : 0; }
  void setNormalizedTime(float n) { time = n * length_; }

 private:
  friend class Animation;
  // Moves the weight towards `target` over `seconds`; a clip faded out to nothing stops when
  // `stopAtZero` says so.
  void fadeTo(float target, float seconds, bool stopAtZero);
  void stop();
  // Advances by dt; true when a Once clip ran off its end this frame.
  bool advance(float dt);
  float sampleTime() const { return AnimationClip::wrap(time, length_, wrapMode); }

  AnimationClip clip_;
  float length_ = 0;
  float fadeTarget_ = 0;
  float fadeRate_ = 0;  // weight per second; 0 when not fading
  bool stopAtZero_ = false;
};

}  // namespace platform
