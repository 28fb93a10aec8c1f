#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace platform::audio {

class AudioSystem;

// A sound source on a scene object. Its fields can be set by scene files and changed by
// code at any time: they reach the mixer before the next play call and at every frame's
// audio sync. The clip is named; the name is looked up in the AudioSystem's library.
//
// It plays only while it is enabled and its object active; disabling it stops it, and its
// mixer source is freed when the component goes. In an engine without an AudioSystem every
// call is a silent no-op.
class AudioSource : public Component {
 public:
  std::string clip;  // name in the clip library; "" for none
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed, 0..3
  bool loop = false;
  float spatialBlend = 0;   // 0 plain stereo, 1 placed at the object's position
  float minDistance = 1;    // heard in full within this distance
  float maxDistance = 500;  // no quieter beyond this distance
  float panStereo = 0;      // -1 left .. 1 right
  bool playOnAwake = true;  // plays whenever it is enabled
  bool mute = false;        // plays on in silence

  ~AudioSource() override;

  // Starts the clip from its beginning, cutting what the source was playing (one-shots go
  // on).
  void play();
  // Starts the clip on the sample of `dspTime` on the audio clock (at once if that has
  // passed); whatever the source plays rings on until then.
  void playScheduled(double dspTime);
  // An extra voice that overlaps whatever the source plays, at volume x volumeScale.
  void playOneShot(std::string_view clipName, float volumeScale = 1);
  void playOneShot(ClipRef clip, float volumeScale = 1);
  // Silences the source and its one-shots at once.
  void stop();
  bool isPlaying() const;
  // Seconds into the playing clip.
  double time() const;

  // Changing the clip stops the source; the same name again changes nothing.
  void setClip(std::string name);
  // A clip that need not be in the library (made or loaded by the game).
  void setClip(ClipRef clip);
  // The clip the source would play, or null.
  ClipRef clipRef();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<AudioSource>& type);

 private:
  friend class AudioSystem;

  // The mixer source with this frame's settings, or an empty id when the source cannot play
  // (no AudioSystem, disabled, inactive object).
  SourceId ready();
  SourceId attached();
  void resolveClip(AudioSystem& system);
  void push(AudioSystem& system);
  void detach();

  void playOneShotNamed(const std::string& clipName) { playOneShot(clipName); }

  AudioSystem* system_ = nullptr;
  SourceId id_;
  std::string resolvedName_;
  ClipRef resolved_;
  std::uint64_t resolvedVersion_ = 0;  // the library's version when resolved_ was looked up
  bool ownClip_ = false;               // resolved_ came from setClip(ClipRef), not the library
  SourceSettings pushed_;
  bool pushedOnce_ = false;
};

}  // namespace platform::audio
