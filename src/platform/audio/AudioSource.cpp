/*
 * Keeps one mixer source in step with the fields of a scene component. Every play call goes
 * through ready(), which refuses a source that cannot play, attaches it on first use and pushes
 * its current fields; the AudioSystem's sync pushes them again each frame. Looking a clip up by
 * name is cached against the library's version, so an unchanged source costs no search. `system_`
 * and `id_` are set together by attached() and cleared together by detach(), so a null `system_`
 * means there is no mixer source.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace platform::audio {
namespace {

// Compares exactly, without a tolerance, so even the smallest move of the object counts as a
// change and is sent.
bool sameSettings(const SourceSettings& a, const SourceSettings& b) {
  return a.clip == b.clip && a.volume == b.volume && a.pitch == b.pitch && a.loop == b.loop &&
         a.spatialBlend == b.spatialBlend && a.panStereo == b.panStereo &&
         a.minDistance == b.minDistance && a.maxDistance == b.maxDistance &&
         a.position == b.position;
}

}  // namespace

// The PlayOneShot operation binds to playOneShotNamed because playOneShot is overloaded and a
// member pointer would lose its default volumeScale.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("panStereo", &AudioSource::panStereo)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      // Read by the automation driver; a scene that sets it is told how to start a source.
      .property<bool>(
          "isPlaying", [](const AudioSource& s) { return s.isPlaying(); },
          [](AudioSource&, bool) {
            throw FieldError("isPlaying cannot be set; use the Play and Stop operations");
          })
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("PlayOneShot", &AudioSource::playOneShotNamed)
      .op("PlayScheduled", &AudioSource::playScheduled);
}

// After onDestroy() has released the source `system_` is null, so the mixer source is not freed
// twice.
AudioSource::~AudioSource() {
  if (system_) system_->release(*this);
}

// ---- lifecycle ---------------------------------------------------------------------------

void AudioSource::awake() { attached(); }

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  // Goes straight to the mixer: ready() would refuse a source that is already disabled. The mixer
  // source is kept for the next enable.
  if (system_) system_->mixer().stop(id_);
}

void AudioSource::onDestroy() {
  if (system_) system_->release(*this);
}

// ---- playback ----------------------------------------------------------------------------

void AudioSource::play() {
  if (const SourceId id = ready()) system_->mixer().play(id);
}

void AudioSource::playScheduled(double dspTime) {
  if (const SourceId id = ready()) system_->mixer().playScheduled(id, dspTime);
}

void AudioSource::playOneShot(std::string_view clipName, float volumeScale) {
  // Even a clip other than the source's own needs the push in ready(), since the extra voice takes
  // its volume, pitch and position from the source.
  const SourceId id = ready();
  if (!id) return;
  if (ClipRef one = system_->findClip(clipName, "AudioSource on \"" + gameObject().path() + "\"")) {
    system_->mixer().playOneShot(id, std::move(one), volumeScale);
  }
}

void AudioSource::playOneShot(ClipRef one, float volumeScale) {
  const SourceId id = ready();
  if (id && one) system_->mixer().playOneShot(id, std::move(one), volumeScale);
}

void AudioSource::stop() {
  if (system_) system_->mixer().stop(id_);
}

bool AudioSource::isPlaying() const { return system_ && system_->mixer().isPlaying(id_); }

double AudioSource::time() const { return system_ ? system_->mixer().time(id_) : 0.0; }

// ---- clip --------------------------------------------------------------------------------

void AudioSource::setClip(std::string name) {
  if (name == clip) return;
  clip = std::move(name);
  // Pushed now rather than at the next sync, so the old clip stops at once. (A source that
  // cannot play is silent already.)
  ready();
}

void AudioSource::setClip(ClipRef newClip) {
  // The name is compared too, because code may have written the `clip` field since `resolved_` was
  // set.
  if (newClip && newClip == resolved_ && clip == newClip->name()) return;
  clip = newClip ? newClip->name() : std::string();
  // With the names equal and `ownClip_` set, resolveClip() keeps this clip and does not search the
  // library for its name.
  resolvedName_ = clip;
  resolved_ = std::move(newClip);
  ownClip_ = resolved_ != nullptr;
  ready();
}

ClipRef AudioSource::clipRef() {
  // Uses attached() rather than ready(), so a disabled source can also tell its clip.
  if (attached()) resolveClip(*system_);
  return resolved_;
}

// ---- the mixer side ----------------------------------------------------------------------

SourceId AudioSource::attached() {
  // Without an AudioSystem nothing is remembered, so a later call finds one installed in the
  // meantime.
  if (!system_) {
    system_ = AudioSystem::of(engine());
    if (!system_) return {};
    id_ = system_->attach(*this);
  }
  return id_;
}

SourceId AudioSource::ready() {
  // Checked before attaching, or a destroyed component would take a new mixer source after its
  // release.
  if (destroyed() || !enabled() || !gameObject().activeInHierarchy()) return {};
  const SourceId id = attached();
  if (id) push(*system_);
  return id;
}

void AudioSource::resolveClip(AudioSystem& system) {
  // A missing clip is cached as null like a found one. If it was looked up at version 3, an
  // addClip() makes the version 4 and the next use searches again.
  if (clip == resolvedName_ && (ownClip_ || resolvedVersion_ == system.clipsVersion_)) return;
  resolvedName_ = clip;
  resolvedVersion_ = system.clipsVersion_;
  ownClip_ = false;
  resolved_ = clip.empty()
                  ? nullptr
                  : system.findClip(clip, "AudioSource on \"" + gameObject().path() + "\"");
}

void AudioSource::push(AudioSystem& system) {
  resolveClip(system);
  SourceSettings next;
  next.clip = resolved_;
  // Muting sends volume 0 instead of stopping, so the clip's position moves on.
  next.volume = mute ? 0.0f : volume;
  next.pitch = pitch;
  next.loop = loop;
  next.spatialBlend = spatialBlend;
  next.panStereo = panStereo;
  next.minDistance = minDistance;
  next.maxDistance = maxDistance;
  next.position = transform().position();
  // Spares the mixer's lock for a source at rest. `pushedOnce_` forces the first push after each
  // attach, when `pushed_` says nothing about the new mixer source.
  if (pushedOnce_ && sameSettings(next, pushed_)) return;
  system.mixer().setSettings(id_, next);
  pushed_ = std::move(next);
  pushedOnce_ = true;
}

void AudioSource::detach() {
  system_ = nullptr;
  id_ = {};
  pushedOnce_ = false;
  resolvedVersion_ = 0;  // a later AudioSystem has its own library
}

}  // namespace platform::audio
