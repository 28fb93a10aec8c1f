/*
 * Serves clips by name and makes the built-in ones on demand. A name waits in `unmade_` until
 * find() wants it, then moves to `clips_` as a finished clip, either read back from the cache
 * folder or synthesised and stored there. That move happens inside const methods, so both
 * containers are mutable. Clips from elsewhere enter through add().
 */
#include "platform/audio/ClipLibrary.h"

#include <algorithm>

#include "platform/audio/AudioError.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/Wav.h"

#include "platform/app/InputFiles.h"

#include <system_error>

namespace platform::audio {

ClipLibrary ClipLibrary::synthesised() {
  ClipLibrary library;
  for (const std::string_view name : synthesisedClipNames()) library.unmade_.emplace(name);
  return library;
}

// Ends because find() takes the name it is given out of `unmade_`, so the next pass sees a new
// first entry.
void ClipLibrary::synthesiseAll() const {
  while (!unmade_.empty()) find(*unmade_.begin());
}

void ClipLibrary::add(ClipRef clip) {
  if (!clip) return;
  // The key is a copy, as the clip itself is moved away in the insert.
  const std::string name = clip->name();
  // A loaded sound replaces the synthesised one of its name, which then is never made.
  if (const auto it = unmade_.find(name); it != unmade_.end()) unmade_.erase(it);
  clips_.insert_or_assign(name, std::move(clip));
}

ClipRef ClipLibrary::find(std::string_view name) const {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  const auto unmade = unmade_.find(name);
  if (unmade == unmade_.end()) return nullptr;
  ClipRef clip = kept(name);
  if (!clip) {
    clip = synthesiseClip(name);
    keep(*clip);
  }
  unmade_.erase(unmade);
  // From synthesiseAll(), `name` views the set entry just erased, so the key must come from the
  // clip.
  clips_.emplace(clip->name(), clip);
  return clip;
}

std::string_view ClipLibrary::synthesiserVersion() { return COMMANDO_SYNTH_VERSION; }

ClipRef ClipLibrary::kept(std::string_view name) const {
  if (cache_.empty()) return nullptr;
  const auto path = cache_ / synthesiserVersion() / (std::string(name) + ".wav");
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  try {
    ClipRef clip = AudioClip::asPcm16(loadWav(path));
    // find() stores the clip under its own name, so a file that carries another name is treated as
    // absent.
    return clip->name() == name ? clip : nullptr;
  } catch (const std::exception&) {
    return nullptr;  // damaged: made again, and written over
  }
}

void ClipLibrary::keep(const AudioClip& clip) const {
  if (cache_.empty()) return;
  const auto folder = cache_ / synthesiserVersion();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return;
  // Written beside its place and renamed over it, so a reader never finds half a sound.
  const auto path = folder / (clip.name() + ".wav");
  const auto bytes = encodeWav(clip, WavFormat::Pcm16);  // exactly the samples made
  try {
    app::writeOutputFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const app::OutputFileError&) {
    // Only a cache: the sound is made again next time.
  }
}

ClipRef ClipLibrary::get(std::string_view name) const {
  if (ClipRef clip = find(name)) return clip;
  throw AudioError("no audio clip named \"" + std::string(name) + "\"");
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> names;
  names.reserve(size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  names.insert(names.end(), unmade_.begin(), unmade_.end());
  // Each part is sorted, but joined they are not: a made "b" followed by an unmade "a" needs this.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::audio
