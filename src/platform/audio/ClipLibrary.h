#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// The game's clips by name: the synthesised set, plus any loaded from WAV files. A
// synthesised sound is made the first time it is asked for, so a start-up pays only for the
// sounds that its first scene plays; synthesiseAhead() makes the rest on a worker thread
// meanwhile, so the frame that first plays one does not pay for it either. Main thread only
// (the worker keeps to itself what it makes until the main thread asks).
class ClipLibrary {
 public:
  ClipLibrary();
  ~ClipLibrary();
  ClipLibrary(ClipLibrary&&) noexcept;
  ClipLibrary& operator=(ClipLibrary&&) noexcept;
  // Every sound in synthesisedClipNames().
  static ClipLibrary synthesised();
  // Makes every sound not made yet (a scene load, before its first frame, or a test).
  void synthesiseAll() const;
  // Starts making every sound not made yet on a worker thread, in name order; a sound asked
  // for before the worker got to it is made at once as before (or waited for, when the
  // worker is making it). The sounds are the same either way. The worker stops with the
  // library, after the sound it is making.
  void synthesiseAhead();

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
  struct Ahead;
  std::shared_ptr<Ahead> ahead_;
};

}  // namespace platform::audio
