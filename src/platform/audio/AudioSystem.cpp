/*
 * Connects the engine's frame to the mixer. Once installed it is both a service that sources and
 * listeners find through of() and a subsystem with three steps per frame: beginFrame() fixes the
 * clock that behaviours read, sync() sends the listener and the sources' settings, and endFrame()
 * moves the device on by the real time that passed. Sources and listeners are held as plain
 * pointers, so each must report its own end, and the destructor clears their pointers back.
 * Starting sounds return through the mixer's play observer to onPlay(), which emits the event.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Wav.h"
#include "platform/engine/Engine.h"

namespace platform::audio {

// The order matters: the cache folder is set before the library moves into the system, and the WAV
// files are loaded last, so that they replace synthesised sounds of the same name.
std::unique_ptr<AudioSystem> AudioSystem::install(Engine& engine, bool headless, AudioLogger log,
                                                  const std::filesystem::path& clipFolder,
                                                  const std::filesystem::path& soundCache) {
  if (!log) log = [&engine](const std::string& line) { engine.log().warn(line); };
  ClipLibrary clips = ClipLibrary::synthesised();
  if (!soundCache.empty()) clips.keepIn(soundCache);
  auto system = std::make_unique<AudioSystem>(engine, openAudioDevice(headless, log), std::move(clips));
  if (!clipFolder.empty()) system->loadClips(clipFolder);
  return system;
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device, ClipLibrary clips)
    : engine_(engine), device_(std::move(device)), clips_(std::move(clips)) {
  if (!device_) throw AudioError("AudioSystem needs an audio device");
  dspTime_ = mixer().dspTime();
  // Audio already rendered stands for the engine's time so far; from here on the device
  // follows the engine's real time.
  lastRealTime_ = engine_.time().realtimeSinceStartup;
  // The callback holds `this`, which is why the destructor takes it away before anything else.
  mixer().setPlayObserver([this](const PlayEvent& event) { onPlay(event); });
  engine_.provide<AudioSystem>(this);
  engine_.addSubsystem(this);
  // Listeners enabled before we came have announced themselves to nobody.
  for (AudioListener* listener : engine_.world().findObjectsOfType<AudioListener>()) {
    if (listener->isActiveAndEnabled()) listenerEnabled(*listener);
  }
}

// Detaching leaves sources and listeners with a null `system_`, so those that outlive this object
// do not call into it from their own destructors. The device and its mixer are members and still
// exist while this body runs.
AudioSystem::~AudioSystem() {
  mixer().setPlayObserver({});
  for (AudioSource* source : sources_) {
    if (source) source->detach();
  }
  for (AudioListener* listener : listeners_) listener->system_ = nullptr;
  engine_.removeSubsystem(this);
  // Only its own entry is withdrawn; another AudioSystem provided since then stays in service.
  if (engine_.service<AudioSystem>() == this) engine_.provide<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::of(const Engine& engine) { return engine.service<AudioSystem>(); }

double audioClock(const Engine& engine) {
  if (const AudioSystem* system = AudioSystem::of(engine)) return system->dspTime();
  return engine.time().realtimeSinceStartup;
}

void AudioSystem::warn(const std::string& line) { engine_.log().warn(line); }

// ---- clips -------------------------------------------------------------------------------

void AudioSystem::addClip(ClipRef clip) {
  if (!clip) return;
  // The name is read here, before the move on the next line gives the clip away.
  unknownClips_.erase(clip->name());
  clips_.add(std::move(clip));
  // Makes every cached lookup by name stale, including those that found nothing, so waiting
  // sources pick up the new clip.
  ++clipsVersion_;
}

int AudioSystem::loadClips(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    warn("audio: no clip folder at \"" + folder.string() + "\"");
    return 0;
  }
  std::vector<std::filesystem::path> files;
  // The error_code forms end the walk instead of throwing, and the files gathered up to then are
  // still loaded.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string extension = it->path().extension().string();
    // Lets ".WAV" match as well. The character is taken as unsigned because std::tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".wav" && it->is_regular_file(error)) files.push_back(it->path());
  }
  if (error) warn("audio: could not list \"" + folder.string() + "\": " + error.message());
  // Sorted, so that when two files share a name the same one wins on every machine.
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const auto& file : files) {
    try {
      addClip(loadWav(file));
      ++added;
    } catch (const AudioError& e) {
      warn(std::string("audio: ") + e.what());
    }
  }
  return added;
}

ClipRef AudioSystem::findClip(std::string_view name, std::string_view who) {
  if (ClipRef clip = clips_.find(name)) return clip;
  // The insertion succeeds only the first time a name is missed, which limits the warning to one
  // per name, whoever asks next.
  if (unknownClips_.emplace(name).second) {
    std::string line = "no audio clip named \"" + std::string(name) + "\"";
    warn(who.empty() ? "audio: " + line : std::string(who) + ": " + line);
  }
  return nullptr;
}

// ---- sounds ------------------------------------------------------------------------------

bool AudioSystem::playClipAtPoint(std::string_view clipName, const Vec3& position, float volume) {
  return playClipAtPoint(findClip(clipName, "playClipAtPoint"), position, volume);
}

bool AudioSystem::playClipAtPoint(ClipRef clip, const Vec3& position, float volume) {
  if (!clip) return false;
  // The mixer calls onPlay() before playClipAtPoint() returns, so the position is there for this
  // one event and gone before the next sound.
  pointPosition_ = position;
  const SourceId id = mixer().playClipAtPoint(std::move(clip), position, volume);
  pointPosition_.reset();
  return bool(id);
}

void AudioSystem::onPlay(const PlayEvent& event) {
  // Leaves before the path and the JSON are built when nobody wants the event.
  if (!engine_.events().wants("sound")) return;
  std::string path;
  if (event.source.index < sources_.size()) {
    const AudioSource* source = sources_[event.source.index];
    // A point sound has no component, so its path stays empty. Comparing the whole id, not just
    // the index, keeps a reused slot from lending its object's name to another source.
    if (source && source->id_ == event.source) path = source->gameObject().path();
  }
  nlohmann::json fields = {{"clip", std::string(event.clip)},
                           {"source", path},
                           {"start", event.startTime},
                           {"scheduled", event.scheduled},
                           {"oneShot", event.oneShot}};
  if (pointPosition_)
    fields["position"] = {pointPosition_->x, pointPosition_->y, pointPosition_->z};
  engine_.events().emit("sound", std::move(fields));
}

void AudioSystem::setMasterVolume(float volume) {
  // Negative values become 0 and non-finite ones 1, with no upper limit: -0.5 gives 0, while 1.5
  // stays 1.5. The getter returns this corrected value.
  masterVolume_ = std::isfinite(volume) ? std::max(volume, 0.0f) : 1.0f;
  mixer().setMasterVolume(masterVolume_);
}

void AudioSystem::setMuted(bool muted) {
  muted_ = muted;
  mixer().setMuted(muted);
}

// ---- sources and listeners ---------------------------------------------------------------

SourceId AudioSystem::attach(AudioSource& source) {
  const SourceId id = mixer().createSource();
  // Mixer indices can skip ahead, since point sounds take some too: with 3 slots and index 5 the
  // table grows to 6, and slots 3 and 4 stay null.
  if (sources_.size() <= id.index) sources_.resize(id.index + 1, nullptr);
  sources_[id.index] = &source;
  return id;
}

void AudioSystem::release(AudioSource& source) {
  const SourceId id = source.id_;
  // The slot is cleared only if it still holds this source, so that sync() never follows a pointer
  // to a component that has gone.
  if (id.index < sources_.size() && sources_[id.index] == &source) sources_[id.index] = nullptr;
  mixer().destroySource(id);
  source.detach();
}

void AudioSystem::listenerEnabled(AudioListener& listener) {
  // Removing it first moves a listener that is enabled again to the end, where the hearing one
  // stands, without listing it twice.
  std::erase(listeners_, &listener);
  listeners_.push_back(&listener);
  listener.system_ = this;
}

void AudioSystem::listenerDisabled(AudioListener& listener) {
  std::erase(listeners_, &listener);
  listener.system_ = nullptr;
}

GameObject* AudioSystem::listenerObject() {
  if (!listeners_.empty()) return &listeners_.back()->gameObject();
  GameObject* camera = camera_.get();
  // The remembered camera serves until it is gone, inactive or retagged; only then is the world
  // searched. If the search finds none, the next call searches again.
  if (!camera || !camera->activeInHierarchy() || !camera->compareTag("MainCamera")) {
    camera = engine_.world().findWithTag("MainCamera");
    camera_ = camera;
  }
  return camera;
}

// ---- the frame ---------------------------------------------------------------------------

void AudioSystem::beginFrame(Engine&) { dspTime_ = mixer().dspTime(); }

void AudioSystem::sync(Engine&) {
  if (const GameObject* ears = listenerObject()) {
    mixer().setListener({ears->transform().position(), ears->transform().rotation()});
  }
  for (AudioSource* source : sources_) {
    // push() sends only what changed. A disabled source is passed over here and catches up through
    // ready() when it next plays.
    if (source && source->isActiveAndEnabled()) source->push(*this);
  }
}

void AudioSystem::endFrame(Engine& engine) {
  // Stepped by the difference of the double-precision real time rather than the float frame
  // time, whose rounding would let the audio clock drift a sample every few minutes.
  const double now = engine.time().realtimeSinceStartup;
  device_->advance(now - lastRealTime_);
  // Each span of real time is passed on once: going from 12.5 to 12.75 s gives the device 0.25 s.
  lastRealTime_ = now;
}

}  // namespace platform::audio
