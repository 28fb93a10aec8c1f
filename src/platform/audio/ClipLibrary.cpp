#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/AudioError.h"
#include "platform/audio/Synthesiser.h"

namespace platform::audio {

// The worker's side: what it has still to make, what it made, and what it is making.
struct ClipLibrary::Ahead {
  std::mutex mutex;
  std::condition_variable done;
  std::deque<std::string> queue;
  std::map<std::string, ClipRef, std::less<>> made;
  std::string making;
  bool stop = false;

  explicit Ahead(std::deque<std::string> names) : queue(std::move(names)) {}

  // The worker shares the state, so a library that goes away need not wait for the sound in
  // hand (a run that ends after one frame ends at once): the worker drops it and goes.
  static std::shared_ptr<Ahead> start(std::deque<std::string> names) {
    auto ahead = std::make_shared<Ahead>(std::move(names));
    std::thread([ahead] { ahead->run(); }).detach();
    return ahead;
  }
  void halt() {
    std::lock_guard lock(mutex);
    stop = true;
    queue.clear();
  }

  void run() {
    std::unique_lock lock(mutex);
    while (!stop && !queue.empty()) {
      const std::string name = std::move(queue.front());
      queue.pop_front();
      making = name;
      lock.unlock();
      ClipRef clip = synthesiseClip(name);
      lock.lock();
      made.emplace(name, std::move(clip));
      making.clear();
      done.notify_all();
    }
  }

  // The sound if the worker made it (waiting while it makes it); otherwise null, and the
  // worker will not make it.
  ClipRef take(std::string_view name) {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return making != name; });
    if (auto it = made.find(name); it != made.end()) {
      ClipRef clip = std::move(it->second);
      made.erase(it);
      return clip;
    }
    std::erase(queue, name);
    return nullptr;
  }
};

ClipLibrary::ClipLibrary() = default;
ClipLibrary::~ClipLibrary() {
  if (ahead_) ahead_->halt();
}
ClipLibrary::ClipLibrary(ClipLibrary&&) noexcept = default;
ClipLibrary& ClipLibrary::operator=(ClipLibrary&& other) noexcept {
  if (ahead_ && ahead_ != other.ahead_) ahead_->halt();
  clips_ = std::move(other.clips_);
  unmade_ = std::move(other.unmade_);
  ahead_ = std::move(other.ahead_);
  return *this;
}

void ClipLibrary::synthesiseAhead() {
  if (ahead_ || unmade_.empty()) return;
  ahead_ = Ahead::start(std::deque<std::string>(unmade_.begin(), unmade_.end()));
}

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
  if (const auto it = unmade_.find(name); it != unmade_.end()) {
    if (ahead_) ahead_->take(name);
    unmade_.erase(it);
  }
  clips_.insert_or_assign(name, std::move(clip));
}

ClipRef ClipLibrary::find(std::string_view name) const {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  const auto unmade = unmade_.find(name);
  if (unmade == unmade_.end()) return nullptr;
  ClipRef clip = ahead_ ? ahead_->take(name) : nullptr;
  if (!clip) clip = synthesiseClip(name);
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
