#pragma once
// A clip: a named length of time and the keyframed tracks that move an object's transforms
// over it. Scenes and templates write clips as data:
//
//   { "name": "Fire", "length": 0.2, "wrapMode": "Once", "layer": 1, "speed": 1,
//     "tracks": [ { "path": "Gun/Slide", "property": "position",
//                   "keys": [[0, 0, 0, 0], [0.05, 0, 0, -0.06], [0.2, 0, 0, 0]] } ] }
//
// A track names a child by its path below the animated object ("" is the object itself), a
// local property (position, rotation as Euler degrees, scale) and keys [time, x, y, z].
// Between keys values run in straight lines; before the first and after the last they hold.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Math.h"

namespace platform {

// What happens at the ends of a clip played by the legacy player: Once stops (and rewinds),
// Loop starts over, PingPong turns round, ClampForever holds the end pose while the time
// runs on.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

enum class TrackProperty { Position, Rotation, Scale };

template <>
struct EnumNames<WrapMode> {
  static constexpr std::array<std::pair<const char*, int>, 5> values{
      {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}, {"ClampForever", 3}, {"Clamp", 3}}};
};

template <>
struct EnumNames<TrackProperty> {
  static constexpr std::array<std::pair<const char*, int>, 3> values{{{"position", 0}, {"rotation", 1}, {"scale", 2}}};
};

struct Keyframe {
  float time = 0;
  Vec3 value{0};
  bool operator==(const Keyframe&) const = default;
};

// Keys travel as [time, x, y, z].
template <>
struct FieldTraits<Keyframe> {
  static constexpr const char* kind = "keyframe";
  static void read(const json& j, Keyframe& out, LoadContext&) {
    if (!j.is_array() || j.size() != 4)
      throw FieldError("expected a key [time, x, y, z], got " + detail::typeNameOf(j));
    out.time = detail::toFloat(j[0]);
    out.value = {detail::toFloat(j[1]), detail::toFloat(j[2]), detail::toFloat(j[3])};
  }
  static json write(const Keyframe& k) {
    return json::array({detail::floatJson(k.time), detail::floatJson(k.value.x), detail::floatJson(k.value.y),
                        detail::floatJson(k.value.z)});
  }
};

struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keys;  // in time order once the clip is prepared

  // Position and scale as they are; rotation as Euler degrees.
  Vec3 sample(float time) const;

  bool operator==(const AnimationTrack&) const = default;
  static void describeRecord(RecordFields<AnimationTrack>& f) {
    f.field("path", &AnimationTrack::path).field("property", &AnimationTrack::property);
    f.field("keys", &AnimationTrack::keys);
  }
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0 takes the time of the last key
  WrapMode wrapMode = WrapMode::Once;
  int layer = 0;
  float speed = 1;
  std::vector<AnimationTrack> tracks;

  float duration() const;
  // Puts every track's keys in time order (scene data may list them in any order).
  void prepare();
  // The time within the clip that `time` (which runs past the ends) shows under `mode`.
  static float wrap(float time, float length, WrapMode mode);

  bool operator==(const AnimationClip&) const = default;
  static void describeRecord(RecordFields<AnimationClip>& f) {
    f.field("name", &AnimationClip::name).field("length", &AnimationClip::length);
    f.field("wrapMode", &AnimationClip::wrapMode).field("layer", &AnimationClip::layer);
    f.field("speed", &AnimationClip::speed, Range{-100, 100}).field("tracks", &AnimationClip::tracks);
  }
};

// A clip list with a name nobody can play twice or a length below zero is a scene error.
// Throws FieldError naming the clip.
void checkClips(const std::vector<AnimationClip>& clips);

}  // namespace platform
