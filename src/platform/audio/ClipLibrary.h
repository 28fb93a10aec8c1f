#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// The game's clips by name: the synthesised set, plus any loaded from WAV files. A
// synthesised sound is made the first time it is asked for, so a start-up pays only for the
// sounds that its first scene plays. Main thread only.
class ClipLibrary {
 public:
  ClipLibrary() = default;
  // Every sound in synthesisedClipNames().
  static ClipLibrary synthesised();
  // Makes every sound not made yet (a scene load, before its first frame, or a test).
  void synthesiseAll() const;
  // Keeps each sound it synthesises as a WAV file under `folder`, in a folder named after
  // this build's synthesiser (a hash of its code, so a changed recipe is made afresh), and
  // reads it back from there when it is next asked for, in this run or a later one: the
  // frame that first plays a sound then pays for a file read, not for its synthesis. A file
  // that cannot be read or written is made or left as if there were no folder.
  void keepIn(std::filesystem::path folder) { cache_ = std::move(folder); }
  // The folder's name for this build's synthesiser.
  static std::string_view synthesiserVersion();

  // Adds a clip under its own name, replacing one of the same name.
  void add(ClipRef clip);
  // Null when there is no such clip.
  ClipRef find(std::string_view name) const;
  // Throws AudioError naming the missing clip.
  ClipRef get(std::string_view name) const;
  bool contains(std::string_view name) const { return clips_.contains(name) || unmade_.contains(name); }
  // Sorted.
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size() + unmade_.size(); }

 private:
  mutable std::map<std::string, ClipRef, std::less<>> clips_;
  mutable std::set<std::string, std::less<>> unmade_;  // synthesised names not asked for yet
  std::filesystem::path cache_;
  ClipRef kept(std::string_view name) const;
  void keep(const AudioClip& clip) const;
};

}  // namespace platform::audio
