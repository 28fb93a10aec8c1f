#pragma once
// Whether the player is with the game: on the desktop the window has the keyboard focus and
// is shown (not minimised or hidden); in the browser the page is visible. The platform's run
// reports every change (the window from its focus, minimise and hide events, the page from
// visibilitychange and pagehide); the game listens, as a phone game hears that a call came in
// (a level in play pauses). Nothing here knows a window or a page.
//
// What it needs: the engine (for the event stream). Limits: main thread only; listeners run
// at once, inside report(), in the order they were added.
#include <functional>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::app {

class AppFocus {
 public:
  using Listener = std::function<void(bool focused)>;

  explicit AppFocus(Engine& engine) : engine_(engine) {}

  bool focused() const { return focused_; }
  // The platform's side. Only a change reaches the listeners and the event stream ("focus",
  // with "focused"); a second loss in a row (focus lost, then the window minimised) is one.
  void report(bool focused);

  // The game's side: an id for remove(), which a listener's owner calls before it goes.
  int listen(Listener listener);
  void remove(int id);

 private:
  Engine& engine_;
  bool focused_ = true;
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace platform::app
