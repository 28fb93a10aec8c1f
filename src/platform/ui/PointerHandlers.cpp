/*
 * Runs the scene's bindings and then the code listeners when a pointer goes down on the object or
 * up again. Each event is passed on as it comes, with no count of fingers.
 */
#include "platform/ui/PointerHandlers.h"

#include "platform/engine/Engine.h"

namespace platform::ui {

void PointerHandlers::start() {
  // Bindings are checked once at start, so a bad one is logged with its object's path before
  // anyone presses.
  for (const auto* list : {&downBindings_, &upBindings_})
    for (const UiBinding& b : *list)
      if (std::string problem = checkBinding(b); !problem.empty())
        engine().log().warn(gameObject().path() + ": PointerHandlers " + b.operation + ": " + problem);
}

void PointerHandlers::onPointerDown(const PointerEventData&) {
  invokeBindings(engine(), downBindings_, json(), gameObject().path());
  onDown_.invoke();
}

void PointerHandlers::onPointerUp(const PointerEventData&) {
  invokeBindings(engine(), upBindings_, json(), gameObject().path());
  onUp_.invoke();
}

void PointerHandlers::describe(TypeBuilder<PointerHandlers>& t) {
  t.field("pointerDown", &PointerHandlers::downBindings_).field("pointerUp", &PointerHandlers::upBindings_);
}

}  // namespace platform::ui
