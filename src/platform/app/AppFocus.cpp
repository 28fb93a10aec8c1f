#include "platform/app/AppFocus.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform::app {

void AppFocus::report(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  engine_.events().emit("focus", {{"focused", focused}});
  // A listener may add or remove listeners (a level reloading as it pauses): work on a copy,
  // and skip those removed meanwhile.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    const int wanted = id;  // clang 14 cannot capture a structured binding
    const bool live = std::any_of(listeners_.begin(), listeners_.end(), [wanted](const auto& l) { return l.first == wanted; });
    if (live) listener(focused);
  }
}

int AppFocus::listen(Listener listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void AppFocus::remove(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace platform::app
