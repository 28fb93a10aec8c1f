#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/engine/Handle.h"

namespace platform::ui {

// Listeners added and removed at run time (a button's click, a slider's value change).
// Invoking works on a snapshot, so a listener may add or remove listeners, the change
// taking effect from the next invocation.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Id addListener(Listener listener) { return push(nullptr, std::move(listener)); }
  // Skipped once `owner` is destroyed, so a listener capturing a component never runs on
  // a dead one.
  Id addListener(Entity& owner, Listener listener) { return push(&owner, std::move(listener)); }
  // False when no listener has that id (already removed, or never added here).
  bool removeListener(Id id) {
    return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  void removeAllListeners() { entries_.clear(); }
  std::size_t listenerCount() const { return entries_.size(); }

  void invoke(Args... args) const {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (!e.owned || e.owner) e.listener(args...);
  }

 private:
  struct Entry {
    Id id;
    bool owned;
    Ref<Entity> owner;
    Listener listener;
  };
  Id push(Entity* owner, Listener listener) {
    entries_.push_back({++lastId_, owner != nullptr, owner, std::move(listener)});
    return lastId_;
  }
  std::vector<Entry> entries_;
  Id lastId_ = 0;
};

}  // namespace platform::ui
