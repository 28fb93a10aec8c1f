/*
 * Readies the big banner at start: the widgets and the holder are set before the load is
 * requested.
 */
#include "advertising/Fb_BigBanner_gameObjectScript.h"

using namespace platform;

void Fb_BigBanner_gameObjectScript::start() {
  // Assigning through the base reference copies just the widget references; the controller's other
  // fields stay as they are.
  static_cast<NativeAdWidgets&>(*banner) = *this;
  banner->holder = &gameObject();
  gameObject().setActive(false);
  banner->loadBanner(gameObject());
}

void Fb_BigBanner_gameObjectScript::describe(TypeBuilder<Fb_BigBanner_gameObjectScript>& t) {
  using B = Fb_BigBanner_gameObjectScript;
  describeWidgets(t);
  t.property<bool>("showingad", [](const B& b) { return b.banner->showingad; },
                   [](B& b, bool v) { b.banner->showingad = v; });
}
