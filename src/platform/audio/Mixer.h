#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY  // the same glm types as the engine's Math.h
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// A source as the mixer knows it. The generation changes when the slot is reused, so an id
// kept after its source was destroyed (or after a point sound finished) is refused.
struct SourceId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a source
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SourceId&) const = default;
};

struct SourceSettings {
  ClipRef clip;              // what play() and playScheduled() start
  float volume = 1;          // 0..1
  float pitch = 1;           // 0..3; playback speed, so 0.5 lasts twice as long; 0 holds silent
  bool loop = false;         // the main voice wraps; one-shots never loop
  float spatialBlend = 0;    // 0 plain stereo, 1 fully placed at `position`
  float panStereo = 0;       // -1 left .. 1 right, for the non-spatial part
  float minDistance = 1;     // full volume inside this distance
  float maxDistance = 500;   // attenuation stops growing beyond this distance
  glm::vec3 position{0.0f};  // world position, used when spatialBlend > 0
};

// Where the ears are: the listener hears along its own axes (Y up, +Z forward, +X right).
struct ListenerPose {
  glm::vec3 position{0.0f};
  glm::quat orientation{1, 0, 0, 0};
};

// Told of every start, on the thread that asked for it, after the mixer has accepted it.
struct PlayEvent {
  std::string_view clip;  // the clip's name, valid during the call
  SourceId source;
  double startTime = 0;    // on the audio clock, the sample the sound starts on
  bool scheduled = false;  // playScheduled()
  bool oneShot = false;    // playOneShot()
};
using PlayObserver = std::function<void(const PlayEvent&)>;

struct MixerConfig {
  int maxVoices = 64;  // sounds at once over all sources; the oldest one-shot gives way
};

// Stereo float mixer at kSampleRate with sources, one-shots and sample-exact scheduling.
//
// Every call is safe from the main thread while a device renders on its own thread: one
// mutex guards the state and render() holds it for one block. The audio thread never
// allocates or frees memory. Calls on a stale or empty SourceId do nothing and return
// false (or a neutral value).
class Mixer {
 public:
  // A voice that is cut (stop, restart, rescheduled) fades over this many frames instead of
  // clicking.
  static constexpr int kDeclickFrames = 64;

  explicit Mixer(MixerConfig config = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  SourceId createSource(const SourceSettings& settings = {});
  // Stops its sounds (with the declick fade) and frees the id.
  bool destroySource(SourceId id);
  bool isValid(SourceId id) const;
  std::size_t sourceCount() const;

  std::optional<SourceSettings> settings(SourceId id) const;
  // Values are clamped to their ranges. A new clip stops the main voice; one-shots go on.
  bool setSettings(SourceId id, const SourceSettings& settings);
  bool setClip(SourceId id, ClipRef clip);
  bool setVolume(SourceId id, float volume);
  bool setPitch(SourceId id, float pitch);
  bool setLoop(SourceId id, bool loop);
  bool setSpatialBlend(SourceId id, float blend);
  bool setPanStereo(SourceId id, float pan);
  bool setDistances(SourceId id, float minDistance, float maxDistance);
  bool setPosition(SourceId id, glm::vec3 position);

  // Starts the clip from its beginning at the next rendered sample, cutting the main voice
  // (or a pending scheduled start). False when the source has no clip.
  bool play(SourceId id);
  // Starts the clip at the sample nearest to `dspTime` on the audio clock (at once when that
  // has passed). A sounding main voice plays on until then; a pending start is replaced.
  bool playScheduled(SourceId id, double dspTime);
  // An extra voice on this source that overlaps whatever it plays. It follows the source's
  // volume, pitch and placement, and stops with stop().
  bool playOneShot(SourceId id, ClipRef clip, float volumeScale = 1);
  bool stop(SourceId id);
  // True from play()/playScheduled() until the main voice ends or is stopped.
  bool isPlaying(SourceId id) const;
  // Seconds into the main voice's clip (0 before a scheduled start).
  double time(SourceId id) const;

  // A temporary fully spatial source at `position` (pitch 1, distances 1 to 500) that
  // removes itself when the clip ends.
  SourceId playClipAtPoint(ClipRef clip, glm::vec3 position, float volume = 1);

  void setListener(const ListenerPose& pose);
  void setMasterVolume(float volume);
  void setMuted(bool muted);
  // Paused, every voice holds its place in silence and pending starts and cuts wait; the
  // audio clock runs on. Resuming picks each sound up where it stopped.
  void setPaused(bool paused);
  bool paused() const;
  // Main thread only; replaces the previous observer.
  void setPlayObserver(PlayObserver observer);

  // The audio clock: seconds of audio rendered so far. Lock-free and consistent from any
  // thread; it moves one rendered block at a time.
  double dspTime() const { return double(framesRendered()) / kSampleRate; }
  std::int64_t framesRendered() const { return framesRendered_.load(std::memory_order_acquire); }
  int activeVoices() const;

  // Mixes `frames` interleaved stereo frames into `out` (overwriting it) and moves the
  // clock on. Called by the device, one block at a time. With no `out` nothing is mixed, but
  // every voice, start, end and the clock move exactly as they would have.
  void render(float* out, int frames);

 private:
  static constexpr std::uint32_t kNoSource = UINT32_MAX;
  static constexpr std::int64_t kNever = INT64_MAX;

  struct Source {
    SourceSettings settings;
    std::uint32_t generation = 1;
    bool alive = false;
    bool temporary = false;  // a point sound: freed when its last voice ends
    int mainVoice = -1;
    int voices = 0;
    std::uint32_t nextFree = kNoSource;
  };

  struct Voice {
    ClipRef clip;  // kept after the voice ends so the audio thread never frees a clip
    bool active = false;
    bool fresh = true;  // gains start at their target instead of ramping from silence
    std::uint32_t source = kNoSource;
    float volumeScale = 1;
    bool oneShot = false;
    std::int64_t startFrame = 0;
    std::int64_t cutFrame = kNever;               // the declick fade starts here
    double position = 0;                          // in clip frames
    float gainLeft = 0, gainRight = 0, step = 1;  // as last rendered; used while detached
    std::uint64_t serial = 0;                     // start order, for voice stealing
  };

  struct Gains {
    float left, right;
  };

  // All of these expect mutex_ to be held.
  Source* find(SourceId id);
  const Source* find(SourceId id) const;
  template <class Edit>
  bool edit(SourceId id, Edit&& change);
  SourceId addSource(const SourceSettings& settings);
  void freeSource(std::uint32_t index);

  void startMainVoice(std::uint32_t source, std::int64_t start);
  int startVoice(std::uint32_t source, ClipRef clip, std::int64_t startFrame, bool oneShot,
                 float volumeScale);
  void cutMainVoice(Source& source, std::int64_t at);
  void cutVoice(int voice, std::int64_t at);
  void endVoice(Voice& voice);
  void notify(const ClipRef& clip, SourceId id, std::int64_t startFrame, bool scheduled,
              bool oneShot);

  Gains gainsFor(const Source& source, float volumeScale) const;
  bool mixVoice(Voice& voice, float* out, int frames, std::int64_t blockStart);

  mutable std::mutex mutex_;
  std::vector<Source> sources_;
  std::uint32_t firstFree_ = kNoSource;
  std::size_t liveSources_ = 0;
  std::vector<Voice> voices_;
  std::uint64_t nextSerial_ = 1;
  ListenerPose listener_;
  glm::vec3 listenerRight_{1, 0, 0};
  float masterVolume_ = 1;
  bool muted_ = false;
  bool paused_ = false;
  std::atomic<std::int64_t> framesRendered_{0};
  PlayObserver observer_;
};

}  // namespace platform::audio
