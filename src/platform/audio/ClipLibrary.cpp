#include "platform/audio/ClipLibrary.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/Synthesiser.h"

namespace platform::audio {

ClipLibrary ClipLibrary::synthesised() {
  ClipLibrary library;
  for (const std::string_view name : synthesisedClipNames()) library.add(synthesiseClip(name));
  return library;
}

void ClipLibrary::add(ClipRef clip) {
  if (!clip) return;
  const std::string name = clip->name();
  clips_.insert_or_assign(name, std::move(clip));
}

ClipRef ClipLibrary::find(std::string_view name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

ClipRef ClipLibrary::get(std::string_view name) const {
  if (ClipRef clip = find(name)) return clip;
  throw AudioError("no audio clip named \"" + std::string(name) + "\"");
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace platform::audio
