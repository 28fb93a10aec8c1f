#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// The game's clips by name: the synthesised set, plus any loaded from WAV files.
class ClipLibrary {
 public:
  ClipLibrary() = default;
  // Every sound in synthesisedClipNames().
  static ClipLibrary synthesised();

  // Adds a clip under its own name, replacing one of the same name.
  void add(ClipRef clip);
  // Null when there is no such clip.
  ClipRef find(std::string_view name) const;
  // Throws AudioError naming the missing clip.
  ClipRef get(std::string_view name) const;
  bool contains(std::string_view name) const { return clips_.contains(name); }
  // Sorted.
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace platform::audio
