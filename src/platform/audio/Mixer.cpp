/*
 * Plays clips through a fixed pool of voices and mixes them into stereo blocks. Sources hold
 * settings in reusable slots; starting a sound ties a voice to a slot by index, and render() works
 * out gains and pitch from that slot again for each block, so a change is heard from the next one.
 * Callers and render() share one mutex. The frame counter, moved on at the end of each block, is
 * the clock that starts and cuts are measured against. A voice leaves the pool when its clip runs
 * out, its fade ends or a newer sound takes its place.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace platform::audio {
namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Brings settings into range before they are stored. finiteOr() comes first because std::clamp
// lets NaN through. minDistance is settled before maxDistance, which may not be below it: 5 and 2
// become 5 and 5. gainsFor() relies on that order for its own clamp, and on minDistance being
// above zero.
SourceSettings sanitised(SourceSettings s) {
  s.volume = std::clamp(finiteOr(s.volume, 1), 0.0f, 1.0f);
  s.pitch = std::clamp(finiteOr(s.pitch, 1), 0.0f, 3.0f);
  s.spatialBlend = std::clamp(finiteOr(s.spatialBlend, 0), 0.0f, 1.0f);
  s.panStereo = std::clamp(finiteOr(s.panStereo, 0), -1.0f, 1.0f);
  s.minDistance = std::max(finiteOr(s.minDistance, 1), 0.01f);
  s.maxDistance = std::max(finiteOr(s.maxDistance, 500), s.minDistance);
  // One NaN or infinite component makes the sum non-finite, so a single test covers all three.
  if (!std::isfinite(s.position.x + s.position.y + s.position.z)) s.position = glm::vec3(0.0f);
  return s;
}

// Mixes `count` frames of a clip into interleaved stereo `out`, reading at `pos` (clip frames,
// linear interpolation) and moving it by `step` per frame, with gains moving linearly.
// Returns false once a non-looping clip has played its last frame. With no channels it only
// moves `pos` exactly as mixing would, for audio that nobody listens to.
inline float level(float s) { return s; }
inline float level(std::int16_t s) { return float(s) * kPcm16Scale; }  // exact: a power of two

template <int Channels, class Sample = float>
bool mixFrames(const Sample* data, std::int64_t frames, bool loop, double& pos, double step,
               float* out, int count, float gainLeft, float gainRight, float deltaLeft,
               float deltaRight) {
  // `i` is the clip frame at or before `pos` and `j` the one after it, or -1 to blend towards
  // silence. At pos 2.25, f is 0.25, so samples 0.4 and 0.8 give 0.5.
  auto frame = [&](int k, std::int64_t i, std::int64_t j) {
    if constexpr (Channels > 0) {
      const auto f = float(pos - double(i));
      float l, r;
      if constexpr (Channels == 1) {
        const float a = level(data[i]), b = j >= 0 ? level(data[j]) : 0.0f;
        l = r = a + (b - a) * f;
      } else {
        const float al = level(data[2 * i]), ar = level(data[2 * i + 1]);
        const float bl = j >= 0 ? level(data[2 * j]) : 0.0f, br = j >= 0 ? level(data[2 * j + 1]) : 0.0f;
        l = al + (bl - al) * f;
        r = ar + (br - ar) * f;
      }
      out[2 * k] += l * gainLeft;
      out[2 * k + 1] += r * gainRight;
      gainLeft += deltaLeft;
      gainRight += deltaRight;
    }
    pos += step;
  };
  // `step` must be above zero, since it divides here; mixVoice() returns early for a held voice.
  // With 100 frames, pos 90 and step 2, room is 3.5, so three frames (90, 92, 94) run unchecked
  // and the rest take the careful path.
  for (int k = 0; k < count;) {
    // Most frames read well inside the clip and need no end checks; a frame's margin
    // covers rounding in the running position.
    const double room = (double(frames - 1) - pos) / step - 1;
    // The minimum is taken as a double, before the cast, because a tiny step can give a room too
    // large for an int.
    const int run = room > 0 ? int(std::min(room, double(count - k))) : 0;
    const int end = k + run;
    // Any other step goes through the loop below, so `pos` gathers the same rounding as in a mixed
    // run.
    if constexpr (Channels == 0) {
      // Whole steps from a whole position add up exactly, so the run is one addition.
      if (step == 1.0 && pos == std::floor(pos)) {
        pos += run;
        k = end;
      }
    }
    for (; k < end; ++k) {
      const auto i = std::int64_t(pos);
      frame(k, i, i + 1);
    }
    if (k == count) break;
    // Near the end: the next frame wraps to the start, or there is none.
    const auto i = std::int64_t(pos);
    frame(k++, i, i + 1 < frames ? i + 1 : (loop ? 0 : -1));
    if (pos >= double(frames)) {
      if (!loop) return false;
      // Keeps the overshoot so that the loop stays in time: in a clip of 100 frames, 101.5 becomes
      // 1.5, not 0. fmod also copes with a step longer than the clip.
      pos = std::fmod(pos, double(frames));
    }
  }
  return true;
}

}  // namespace

// At least one voice, because startVoice() must have one to take over when none is free. The pool
// keeps this size, so an index into it stays good.
Mixer::Mixer(MixerConfig config) : voices_(std::size_t(std::max(1, config.maxVoices))) {}

// ---- sources ---------------------------------------------------------------------------

Mixer::Source* Mixer::find(SourceId id) {
  if (id.index >= sources_.size()) return nullptr;
  Source& s = sources_[id.index];
  // The index alone is not enough, as the slot may hold a newer source; freeSource() has then
  // moved the generation on.
  return s.alive && s.generation == id.generation ? &s : nullptr;
}

const Mixer::Source* Mixer::find(SourceId id) const { return const_cast<Mixer*>(this)->find(id); }

SourceId Mixer::createSource(const SourceSettings& settings) {
  std::lock_guard lock(mutex_);
  return addSource(settings);
}

// Takes the slot freed last, or grows the array. Growth can move the sources in memory, so voices
// refer to them by index, and a Source reference must not be held across this call.
SourceId Mixer::addSource(const SourceSettings& settings) {
  std::uint32_t index = firstFree_;
  if (index != kNoSource) {
    firstFree_ = sources_[index].nextFree;
  } else {
    index = std::uint32_t(sources_.size());
    sources_.emplace_back();
  }
  Source& s = sources_[index];
  s.settings = sanitised(settings);  // drops the last occupant's clip here, not on the audio thread
  s.alive = true;
  s.temporary = false;
  s.mainVoice = -1;
  s.voices = 0;
  ++liveSources_;
  return {index, s.generation};
}

void Mixer::freeSource(std::uint32_t index) {
  Source& s = sources_[index];
  s.alive = false;
  // Ids handed out so far stop matching. When the counter wraps round to 0, which marks an empty
  // id, it goes on to 1.
  if (++s.generation == 0) s.generation = 1;
  // The free list runs through the slots themselves, so freeing allocates nothing, and the clip
  // stays in the settings until the slot is reused. Both matter when endVoice() gets here from the
  // audio thread.
  s.nextFree = firstFree_;
  firstFree_ = index;
  --liveSources_;
}

bool Mixer::destroySource(SourceId id) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return false;
  const std::int64_t now = framesRendered_.load(std::memory_order_relaxed);
  s->temporary = false;
  s->mainVoice = -1;
  for (Voice& v : voices_) {
    if (!v.active || v.source != id.index) continue;
    // The fade goes on without the source, on the gains it had last.
    v.source = kNoSource;
    --s->voices;
    // Not rendered yet, so there is nothing to fade.
    if (v.startFrame >= now) v.active = false;
    v.cutFrame = std::min(v.cutFrame, now);
  }
  freeSource(id.index);
  return true;
}

bool Mixer::isValid(SourceId id) const {
  std::lock_guard lock(mutex_);
  return find(id) != nullptr;
}

std::size_t Mixer::sourceCount() const {
  std::lock_guard lock(mutex_);
  return liveSources_;
}

std::optional<SourceSettings> Mixer::settings(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  if (!s) return std::nullopt;
  return s->settings;
}

// Takes the mutex itself, so a caller must not hold it. The change is made on a copy and the whole
// is then sanitised, so fields are judged together: distances of 600 and 500 are stored as 600 and
// 600.
template <class Edit>
bool Mixer::edit(SourceId id, Edit&& change) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return false;
  SourceSettings next = s->settings;
  change(next);
  next = sanitised(std::move(next));
  // The playing voice holds its own ClipRef, so it can fade out on the old clip after the setting
  // has changed.
  if (next.clip != s->settings.clip) {
    cutMainVoice(*s, framesRendered_.load(std::memory_order_relaxed));
  }
  s->settings = std::move(next);
  return true;
}

bool Mixer::setSettings(SourceId id, const SourceSettings& settings) {
  return edit(id, [&](SourceSettings& s) { s = settings; });
}
bool Mixer::setClip(SourceId id, ClipRef clip) {
  return edit(id, [&](SourceSettings& s) { s.clip = std::move(clip); });
}
bool Mixer::setVolume(SourceId id, float volume) {
  return edit(id, [&](SourceSettings& s) { s.volume = volume; });
}
bool Mixer::setPitch(SourceId id, float pitch) {
  return edit(id, [&](SourceSettings& s) { s.pitch = pitch; });
}
bool Mixer::setLoop(SourceId id, bool loop) {
  return edit(id, [&](SourceSettings& s) { s.loop = loop; });
}
bool Mixer::setSpatialBlend(SourceId id, float blend) {
  return edit(id, [&](SourceSettings& s) { s.spatialBlend = blend; });
}
bool Mixer::setPanStereo(SourceId id, float pan) {
  return edit(id, [&](SourceSettings& s) { s.panStereo = pan; });
}
bool Mixer::setDistances(SourceId id, float minDistance, float maxDistance) {
  return edit(id, [&](SourceSettings& s) {
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
  });
}
bool Mixer::setPosition(SourceId id, glm::vec3 position) {
  return edit(id, [&](SourceSettings& s) { s.position = position; });
}

// ---- playback ----------------------------------------------------------------------------

bool Mixer::play(SourceId id) {
  // A copy taken under the lock keeps the clip's name alive for the observer, even if the observer
  // gives the source another clip.
  ClipRef clip;
  std::int64_t start = 0;
  {
    std::lock_guard lock(mutex_);
    Source* s = find(id);
    if (!s || !s->settings.clip) return false;
    clip = s->settings.clip;
    start = framesRendered_.load(std::memory_order_relaxed);
    startMainVoice(id.index, start);
  }
  notify(clip, id, start, false, false);
  return true;
}

bool Mixer::playScheduled(SourceId id, double dspTime) {
  ClipRef clip;
  std::int64_t start = 0;
  {
    std::lock_guard lock(mutex_);
    Source* s = find(id);
    if (!s || !s->settings.clip) return false;
    clip = s->settings.clip;
    const std::int64_t now = framesRendered_.load(std::memory_order_relaxed);
    // A time that is not finite counts as 0, which the next line turns into now. The upper limit
    // keeps the frame number within 64 bits.
    const double at = std::isfinite(dspTime) ? std::clamp(dspTime, 0.0, 1e9) : 0.0;
    start = std::max(now, std::int64_t(std::llround(at * kSampleRate)));
    startMainVoice(id.index, start);
  }
  notify(clip, id, start, true, false);
  return true;
}

bool Mixer::playOneShot(SourceId id, ClipRef clip, float volumeScale) {
  if (!clip) return false;
  std::int64_t start = 0;
  {
    std::lock_guard lock(mutex_);
    // The source must exist but needs no clip of its own.
    if (!find(id)) return false;
    start = framesRendered_.load(std::memory_order_relaxed);
    // The scale has no upper limit: 2 doubles the source's volume, and render() clamps the final
    // sum.
    startVoice(id.index, clip, start, true, std::max(finiteOr(volumeScale, 1), 0.0f));
  }
  notify(clip, id, start, false, true);
  return true;
}

SourceId Mixer::playClipAtPoint(ClipRef clip, glm::vec3 position, float volume) {
  if (!clip) return {};
  SourceSettings settings;
  settings.clip = clip;
  settings.volume = volume;
  settings.spatialBlend = 1;
  settings.position = position;
  SourceId id;
  std::int64_t start = 0;
  {
    std::lock_guard lock(mutex_);
    id = addSource(settings);
    // endVoice() frees the slot once its last voice has gone, whether played out, stopped or taken
    // over, and the returned id is then refused.
    sources_[id.index].temporary = true;
    start = framesRendered_.load(std::memory_order_relaxed);
    startMainVoice(id.index, start);
  }
  notify(clip, id, start, false, false);
  return id;
}

bool Mixer::stop(SourceId id) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return false;
  const std::int64_t now = framesRendered_.load(std::memory_order_relaxed);
  // Cleared first, so isPlaying() turns false at once although the voices are still fading. They
  // stay tied to the source during the fade, which keeps a point sound's slot in use until they
  // end.
  s->mainVoice = -1;
  for (int i = 0; i < int(voices_.size()); ++i) {
    if (voices_[i].active && voices_[i].source == id.index) cutVoice(i, now);
  }
  return true;
}

bool Mixer::isPlaying(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  return s && s->mainVoice >= 0;
}

double Mixer::time(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  if (!s || s->mainVoice < 0) return 0;
  // After playScheduled() this is the waiting voice, so it gives 0 even while the earlier one
  // still sounds.
  return voices_[std::size_t(s->mainVoice)].position / kSampleRate;
}

void Mixer::startMainVoice(std::uint32_t source, std::int64_t start) {
  Source& s = sources_[source];
  const int old = s.mainVoice;
  // Cleared so that isPlaying() and endVoice() never see the old voice as the main one while it is
  // being replaced.
  s.mainVoice = -1;
  // The new voice is counted before the old one goes, so a point sound survives a restart.
  const int voice = startVoice(source, s.settings.clip, start, false, 1);
  // startVoice() may have taken over the old voice's place, and cutting that index would then
  // silence the new sound. The cut is at `start`, not now, so a sounding voice plays on until a
  // scheduled start.
  if (old >= 0 && old != voice) cutVoice(old, start);
  s.mainVoice = voice;
}

void Mixer::cutMainVoice(Source& source, std::int64_t at) {
  if (source.mainVoice < 0) return;
  const int old = source.mainVoice;
  source.mainVoice = -1;
  cutVoice(old, at);
}

// Fills a voice and returns its index; the caller decides whether it becomes the main voice. A
// full pool does not refuse the sound, but takes a voice from another.
int Mixer::startVoice(std::uint32_t source, ClipRef clip, std::int64_t startFrame, bool oneShot,
                      float volumeScale) {
  // Counted first so that stealing a voice of this very source cannot free it.
  ++sources_[source].voices;
  int index = -1;
  for (int i = 0; i < int(voices_.size()) && index < 0; ++i) {
    if (!voices_[i].active) index = i;
  }
  if (index < 0) {
    // Every voice is busy: the least missed gives way, a fading one, then the oldest
    // one-shot, then the oldest of all.
    auto rank = [](const Voice& v) { return v.cutFrame != kNever ? 0 : v.oneShot ? 1 : 2; };
    index = 0;
    for (int i = 1; i < int(voices_.size()); ++i) {
      const Voice &a = voices_[i], &b = voices_[std::size_t(index)];
      // A lower serial is older. Among a main voice with serial 2 and one-shots with 7 and 12,
      // none fading, 7 is taken.
      if (rank(a) < rank(b) || (rank(a) == rank(b) && a.serial < b.serial)) index = i;
    }
    // Must come before the slot is overwritten, since it brings the losing source's count and main
    // voice up to date. The lost voice stops without a fade.
    endVoice(voices_[std::size_t(index)]);
  }
  Voice& v = voices_[std::size_t(index)];
  v = Voice{};  // drops the previous clip here, on the calling thread
  v.clip = std::move(clip);
  v.active = true;
  v.source = source;
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.startFrame = startFrame;
  v.serial = nextSerial_++;
  return index;
}

// Starts the fade at frame `at`, which may lie ahead; mixVoice() carries it out and reports the
// end.
void Mixer::cutVoice(int index, std::int64_t at) {
  Voice& v = voices_[std::size_t(index)];
  if (v.startFrame >= framesRendered_.load(std::memory_order_relaxed)) {
    endVoice(v);  // never sounded, so nothing to fade
    return;
  }
  // An earlier cut stands: one at frame 1000 followed by one at 1200 stays at 1000, so a second
  // stop() cannot prolong the fade.
  v.cutFrame = std::min(v.cutFrame, at);
}

// Detaches the voice and settles its source's books. Its clip is left in the slot, to be dropped
// by startVoice() on a calling thread, because render() comes here too.
void Mixer::endVoice(Voice& v) {
  v.active = false;
  if (v.source == kNoSource) return;
  const std::uint32_t index = v.source;
  Source& s = sources_[index];
  v.source = kNoSource;
  --s.voices;
  // The source's main voice may be a different one, when a one-shot or an earlier main voice ends,
  // and must then stay.
  if (s.mainVoice >= 0 && &voices_[std::size_t(s.mainVoice)] == &v) s.mainVoice = -1;
  if (s.temporary && s.voices == 0) freeSource(index);
}

// Called after the lock is released. The mutex is not recursive, so an observer that calls back
// into the mixer would otherwise deadlock.
void Mixer::notify(const ClipRef& clip, SourceId id, std::int64_t startFrame, bool scheduled,
                   bool oneShot) {
  if (!observer_) return;
  observer_(PlayEvent{clip->name(), id, double(startFrame) / kSampleRate, scheduled, oneShot});
}

// ---- listener and master -----------------------------------------------------------------

void Mixer::setListener(const ListenerPose& pose) {
  std::lock_guard lock(mutex_);
  listener_ = pose;
  const glm::vec3 right = pose.orientation * glm::vec3(1, 0, 0);
  const float length = glm::length(right);
  // Normalised because an orientation that is not of unit length can stretch the axis. A NaN
  // length fails the comparison and also gives +X.
  listenerRight_ = length > 1e-6f ? right / length : glm::vec3(1, 0, 0);
}

void Mixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::max(finiteOr(volume, 1), 0.0f);
}

void Mixer::setMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

void Mixer::setPlayObserver(PlayObserver observer) { observer_ = std::move(observer); }

// Includes voices that are fading out or waiting for their start.
int Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return int(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

// ---- rendering ---------------------------------------------------------------------------

Mixer::Gains Mixer::gainsFor(const Source& source, float volumeScale) const {
  const SourceSettings& s = source.settings;
  // Muting only brings the gain to zero. The voices go on moving, so each sound is further along
  // when the mute is lifted.
  float gain = muted_ ? 0.0f : s.volume * volumeScale * masterVolume_;
  float pan = s.panStereo;
  if (s.spatialBlend > 0) {
    const glm::vec3 toSource = s.position - listener_.position;
    const float distance = glm::length(toSource);
    // Logarithmic rolloff: halves with each doubling of distance past minDistance, and
    // stays put beyond maxDistance.
    const float rolloff = s.minDistance / std::clamp(distance, s.minDistance, s.maxDistance);
    // The cosine of the angle to the listener's right: 1 fully right, 0 straight ahead or behind,
    // -1 fully left. A source on top of the listener has no direction and counts as centred.
    const float side = distance > 1e-4f ? glm::dot(toSource, listenerRight_) / distance : 0.0f;
    // With minDistance 1 and distance 4, rolloff is 0.25; a blend of 0.5 applies half of that loss
    // and gives 0.625.
    gain *= 1 + (rolloff - 1) * s.spatialBlend;
    // Moves from the plain pan to the true direction as the blend rises. A resulting pan of 0.5
    // leaves the right at full gain and halves the left.
    pan += (side - pan) * s.spatialBlend;
  }
  // Balance panning: the centre keeps full level on both sides, so a 2D clip comes out as
  // it was recorded.
  return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

// Adds one voice to the block and returns false when it has finished, on which render() ends it.
// The block falls into up to three parts: silence before the start, the steady part, and the fade
// after a cut.
bool Mixer::mixVoice(Voice& v, float* out, int frames, std::int64_t blockStart) {
  if (v.startFrame >= blockStart + frames) return true;  // scheduled for a later block
  // A voice whose source was destroyed keeps its last gains and pitch, and no longer wraps, for
  // what is left of its fade.
  Gains target{v.gainLeft, v.gainRight};
  bool loop = false;
  if (v.source != kNoSource) {
    const Source& s = sources_[v.source];
    target = gainsFor(s, v.volumeScale);
    v.step = s.settings.pitch;
    loop = !v.oneShot && s.settings.loop;
  }
  if (v.fresh) {
    // A sound starts at its level; ramping in would blur sample-exact onsets.
    v.gainLeft = target.left;
    v.gainRight = target.right;
    v.fresh = false;
  }

  const AudioClip& clip = *v.clip;
  auto mixFrom = [&](const auto* data, int from, int to, float gainLeft, float gainRight, float dl, float dr) {
    using Sample = std::remove_cv_t<std::remove_pointer_t<decltype(data)>>;
    return clip.channels() == 1
               ? mixFrames<1, Sample>(data, clip.frames(), loop, v.position, v.step, out + 2 * from,
                                      to - from, gainLeft, gainRight, dl, dr)
               : mixFrames<2, Sample>(data, clip.frames(), loop, v.position, v.step, out + 2 * from,
                                      to - from, gainLeft, gainRight, dl, dr);
  };
  auto mix = [&](int from, int to, float gainLeft, float gainRight, float dl, float dr) {
    // Also keeps a zero step away from the division in mixFrames().
    if (v.step <= 0) return true;  // a held voice keeps its place in silence
    if (!out)
      return mixFrames<0, float>(nullptr, clip.frames(), loop, v.position, v.step, nullptr, to - from, 0, 0, 0, 0);
    return clip.isPcm16() ? mixFrom(clip.pcm16Samples().data(), from, to, gainLeft, gainRight, dl, dr)
                          : mixFrom(clip.floatSamples().data(), from, to, gainLeft, gainRight, dl, dr);
  };

  const int from = int(std::max<std::int64_t>(0, v.startFrame - blockStart));
  // With a block of 256 frames from 1000 and a cut at 1200, this is 200. kNever clamps to
  // `frames`, so there is no fade, and a cut from an earlier block clamps to `from`, so the fade
  // goes on at once.
  const int cut = int(std::clamp<std::int64_t>(v.cutFrame - blockStart, from, frames));
  bool more = true;
  if (from < cut) {
    // Gains glide from last block's values so moving sources and volume changes don't zip.
    const float dl = (target.left - v.gainLeft) / float(frames);
    const float dr = (target.right - v.gainRight) / float(frames);
    more = mix(from, cut, v.gainLeft + dl * float(from), v.gainRight + dr * float(from), dl, dr);
  }
  if (more && cut < frames) {
    // How much of the fade earlier blocks have done. In the example above it is 0 and 56 frames
    // fit; the next block starts at 1256 with 56 done and mixes the last 8.
    const std::int64_t faded = blockStart + cut - v.cutFrame;
    const int count = int(std::min<std::int64_t>(frames - cut, kDeclickFrames - faded));
    if (count > 0) {
      // Falls from just under full level to silence on the fade's last frame.
      constexpr float k = 1.0f / kDeclickFrames;
      // The first fade frame has 63/64 of the level and the last has 0. A fade resumed after 56
      // frames goes on at 7/64, so the block boundary is not heard.
      const float left = 1.0f - float(faded + 1) * k;
      more = mix(cut, cut + count, target.left * left, target.right * left, -target.left * k,
                 -target.right * k);
    }
    // Counted in output frames rather than clip frames, so a voice held at pitch 0 ends here as
    // well.
    if (faded + count >= kDeclickFrames) more = false;
  }
  // The next block's glide starts from these, and a detached voice goes on using them.
  v.gainLeft = target.left;
  v.gainRight = target.right;
  return more;
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool Mixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

// Runs under the mutex for the whole block, so a change made by a caller falls between blocks,
// never inside one.
void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  if (out) std::fill(out, out + 2 * std::size_t(frames), 0.0f);
  const std::int64_t blockStart = framesRendered_.load(std::memory_order_relaxed);
  if (paused_) {
    // The block passes in silence: everything still to come moves back by its length.
    for (Voice& v : voices_) {
      if (!v.active) continue;
      // A start due at frame 5000 moves to 5256 after a paused block of 256. A voice already begun
      // is placed by `position` and needs no shift.
      if (v.startFrame >= blockStart) v.startFrame += frames;
      // Adding to kNever would overflow, so a voice without a cut is left alone.
      if (v.cutFrame != kNever) v.cutFrame += frames;
    }
    framesRendered_.store(blockStart + frames, std::memory_order_release);
    return;
  }
  for (Voice& v : voices_) {
    if (v.active && !mixVoice(v, out, frames, blockStart)) endVoice(v);
  }
  // Clamped after all voices are summed, so loud voices of opposite sign can still cancel out; 0.9
  // and 0.8 together come out as 1.
  if (out)
    for (std::size_t i = 0; i < 2 * std::size_t(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Moved last and still under the lock, so a play() that was waiting gets the first frame of the
  // next block. The release pairs with the acquire in framesRendered().
  framesRendered_.store(blockStart + frames, std::memory_order_release);
}

}  // namespace platform::audio
