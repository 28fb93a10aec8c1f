#pragma once
// The legacy animation player of an object: named clips, each with its own state (time,
// speed, layer, weight), played, cross-faded, rewound and stopped by name. Every frame, in
// late update with scaled time, the playing clips advance and their mixed pose is written
// onto the object and its children (see PoseMixer).
//
//   { "type": "Animation", "clip": "Ready", "playAutomatically": true,
//     "clips": [ { "name": "Ready", "length": 0.5, "tracks": [ ... ] }, ... ] }
//
// Unknown clip names are reported once each and otherwise ignored.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/PoseMixer.h"
#include "platform/engine/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

// Which clips a Play or CrossFade stops (or fades out): those of the clip's layer, or all.
enum class PlayMode { StopSameLayer, StopAll };

class Animation : public Component {
 public:
  std::string clip;               // the default clip; "" for none
  bool playAutomatically = true;  // plays the default clip whenever it is enabled

  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }
  // Clips in the order they were added; setting them starts every clip afresh.
  std::vector<AnimationClip> clips() const;
  void setClips(std::vector<AnimationClip> clips);
  // Adds a clip, or replaces the one of the same name (which starts afresh).
  void AddClip(AnimationClip clip);
  void RemoveClip(const std::string& name);
  bool has(const std::string& name) const { return find(name) != nullptr; }
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The clip's state, or null (quietly) when there is no such clip.
  AnimationState* state(const std::string& name) { return find(name); }
  const AnimationState* state(const std::string& name) const { return find(name); }
  AnimationState* operator[](const std::string& name) { return find(name); }

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays the clip at full weight at once, stopping the others of its layer (or all). A clip
  // already playing carries on from where it is.
  bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the clip in over `fadeLength` seconds while the others of its layer (or all) fade
  // out and stop. It carries on from its current time: rewind first to start it over.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the clip towards `targetWeight`, leaving the others alone.
  bool Blend(const std::string& name, float targetWeight = 1, float fadeLength = 0.3f);
  void Rewind();
  void Rewind(const std::string& name);
  // Stopping rewinds.
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;
  // Writes the pose of the clips as they stand now, without advancing time.
  void Sample();

  void onEnable() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<Animation>& type);

 private:
  AnimationState* find(const std::string& name) const;
  AnimationState* known(const std::string& name);  // reports an unknown name once
  void applyPose();
  void warn(const std::string& line);
  // One-argument forms for messages, button bindings and the automation driver.
  bool playOp(const std::string& name) { return Play(name); }
  bool crossFadeOp(const std::string& name) { return CrossFade(name); }

  std::vector<std::unique_ptr<AnimationState>> states_;
  PoseMixer mixer_;
  std::set<std::string> unknown_;
};

}  // namespace platform
