#include "platform/audio/ClipLibrary.h"

#include <algorithm>

#include "platform/audio/AudioError.h"
#include "platform/audio/Synthesiser.h"

namespace platform::audio {

ClipLibrary ClipLibrary::synthesised() {
  ClipLibrary library;
  for (const std::string_view name : synthesisedClipNames()) library.unmade_.emplace(name);
  return library;
}

void ClipLibrary::synthesiseAll() const {
  while (!unmade_.empty()) find(*unmade_.begin());
}

void ClipLibrary::add(ClipRef clip) {
  if (!clip) return;
  const std::string name = clip->name();
  // A loaded sound replaces the synthesised one of its name, which then is never made.
  if (const auto it = unmade_.find(name); it != unmade_.end()) unmade_.erase(it);
  clips_.insert_or_assign(name, std::move(clip));
}

ClipRef ClipLibrary::find(std::string_view name) const {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  const auto unmade = unmade_.find(name);
  if (unmade == unmade_.end()) return nullptr;
  ClipRef clip = synthesiseClip(name);
  unmade_.erase(unmade);
  clips_.emplace(clip->name(), clip);
  return clip;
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
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::audio
