/*
 * Computes the value a keyframed track has at a given moment, and folds a running time into a
 * clip's length. Sampling and the fallback length both read the last key as the latest, so prepare
 * must run before either. Clip data is checked separately, and the first fault found throws.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {

Vec3 AnimationTrack::sample(float time) const {
  if (keys.empty()) return Vec3(0);
  // Written so that a time that is no number (NaN) lands on the first key, never past the end.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above keep this strictly between the first and last key, so both neighbours
  // exist. With keys at 0, 0.05 and 0.2, time 0.1 lies a third of the way from the second to the
  // third.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *after;
  const Keyframe& a = *(after - 1);
  const float span = b.time - a.time;
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

float AnimationClip::duration() const {
  if (length > 0) return length;
  float last = 0;
  for (const AnimationTrack& t : tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  return last;
}

void AnimationClip::prepare() {
  // Keys sharing a time keep their listed order, which makes a deliberate jump between two values
  // possible.
  for (AnimationTrack& t : tracks)
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationClip::wrap(float time, float length, WrapMode mode) {
  if (!(length > 0) || !std::isfinite(time)) return 0;
  switch (mode) {
    // A time of exactly one length gives 0, not the end pose; with length 2, -0.5 gives 1.5.
    case WrapMode::Loop: {
      const float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // With length 2, time 3 is on the way back and gives 1.
      float t = std::fmod(std::abs(time), 2 * length);
      return t > length ? 2 * length - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever: break;
  }
  return std::clamp(time, 0.0f, length);
}

void checkClips(const std::vector<AnimationClip>& clips) {
  std::set<std::string> seen;
  for (size_t i = 0; i < clips.size(); ++i) {
    const AnimationClip& c = clips[i];
    const std::string where = "[" + std::to_string(i) + "] \"" + c.name + "\": ";
    if (c.name.empty()) throw FieldError("[" + std::to_string(i) + "]: a clip needs a name");
    if (!seen.insert(c.name).second) throw FieldError(where + "a second clip of that name");
    if (!std::isfinite(c.length) || c.length < 0) throw FieldError(where + "length must be 0 or more");
    if (!std::isfinite(c.speed)) throw FieldError(where + "speed must be a number");
    for (const AnimationTrack& t : c.tracks)
      for (const Keyframe& k : t.keys)
        if (!std::isfinite(k.time) || !std::isfinite(k.value.x) || !std::isfinite(k.value.y) ||
            !std::isfinite(k.value.z))
          throw FieldError(where + "track \"" + t.path + "\" has a key that is not a number");
  }
}

}  // namespace platform
