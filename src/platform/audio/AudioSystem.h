#pragma once
// Audio in the engine: the AudioSystem subsystem and service, and the AudioSource and
// AudioListener components that game behaviours use.
//
// What it does: owns the audio device (sound card or virtual), its mixer and the clip
// library; each frame it places the listener (the enabled AudioListener, else the object
// tagged "MainCamera"), pushes the settings and positions of the sources, and after the
// frame advances the device by the frame's real time, so headless the audio clock follows
// the virtual clock sample for sample. Every sound that starts becomes a "sound" event on
// the engine's event stream.
//
// What it needs: the engine core and the audio server (platform_audio, platform_audio_sdl).
//
// Limits: one listener at a time; clips are found by name in the library, so scene files
// name them as strings; sources on inactive objects or disabled sources do not play.
// Destroy the AudioSystem before the Engine it was installed in.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::audio {

class AudioListener;
class AudioSource;

class AudioSystem final : public Subsystem {
 public:
  // Opens the device (virtual when headless; a missing sound card falls back to it with
  // one line to `log`, which defaults to the engine's warnings), synthesises the game's
  // clips (kept under `soundCache` when given, see ClipLibrary::keepIn), adds the WAV files
  // under `clipFolder` when given, and installs itself.
  static std::unique_ptr<AudioSystem> install(Engine& engine, bool headless, AudioLogger log = {},
                                              const std::filesystem::path& clipFolder = {},
                                              const std::filesystem::path& soundCache = {});

  // Provides itself as the engine's AudioSystem service and joins the frame; the
  // destructor undoes both and silences every source that still points here.
  AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device, ClipLibrary clips);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The engine's AudioSystem, or null when it runs without sound.
  static AudioSystem* of(const Engine& engine);

  AudioDevice& device() { return *device_; }
  Mixer& mixer() { return device_->mixer(); }
  const ClipLibrary& clips() const { return clips_; }
  // Adds or replaces a clip by its name; sources that name it pick it up at their next use.
  void addClip(ClipRef clip);

  // Every .wav under `folder` (searched recursively), named after the file; a file that
  // cannot be read is reported through the engine's warnings and skipped. Returns how many
  // were added.
  int loadClips(const std::filesystem::path& folder);
  // Null when there is no such clip, with one warning per unknown name that says `who`
  // asked for it.
  ClipRef findClip(std::string_view name, std::string_view who = {});

  // The audio clock in seconds, as it stood when this frame began: steady within a frame,
  // so every behaviour schedules against the same "now".
  double dspTime() const { return dspTime_; }

  // A temporary fully spatial sound at `position` (pitch 1, heard in full within 1 m and
  // quieter with distance out to 500 m) that removes itself when done. False for an
  // unknown clip.
  bool playClipAtPoint(std::string_view clipName, const Vec3& position, float volume = 1);
  bool playClipAtPoint(ClipRef clip, const Vec3& position, float volume = 1);

  // Master controls over everything the mixer plays (the game's sound settings).
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  void setMuted(bool muted);
  bool muted() const { return muted_; }
  // Everything holds still in silence (the app is covered by another screen).
  void setPaused(bool paused) { mixer().setPaused(paused); }
  bool paused() { return mixer().paused(); }

  // The object the listener hears from: the most recently enabled AudioListener, else the
  // active object tagged "MainCamera"; null when there is neither (the ears stay put).
  GameObject* listenerObject();

  // Subsystem hooks.
  void beginFrame(Engine&) override;
  void sync(Engine&) override;
  void endFrame(Engine&) override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  // AudioSource bookkeeping: the mixer source lives from first use until release.
  SourceId attach(AudioSource& source);
  void release(AudioSource& source);
  void listenerEnabled(AudioListener& listener);
  void listenerDisabled(AudioListener& listener);

  void onPlay(const PlayEvent& event);
  void warn(const std::string& line);

  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  ClipLibrary clips_;
  std::uint64_t clipsVersion_ = 1;                   // bumped by every clip added
  std::set<std::string, std::less<>> unknownClips_;  // warned about once each
  std::vector<AudioSource*> sources_;                // indexed by mixer source index
  std::vector<AudioListener*> listeners_;            // enable order; the last one hears
  Ref<GameObject> camera_;                           // the "MainCamera" fallback
  double dspTime_ = 0;
  double lastRealTime_ = 0;  // engine real time already rendered into the device
  float masterVolume_ = 1;
  bool muted_ = false;
  std::optional<Vec3> pointPosition_;  // set while a point sound starts, for its event
};

// The audio clock for clock-timed behaviour (gunfire cadence): the AudioSystem's dspTime(),
// or the engine's real time when there is no AudioSystem, so such code keeps moving in
// tests that run without sound.
double audioClock(const Engine& engine);

}  // namespace platform::audio
