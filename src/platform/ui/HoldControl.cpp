/*
 * Reduces finger downs and ups to one true and one false per hold, sent through changed() to the
 * bound operation and then the listeners. A release that comes before update() has run is parked
 * in releasePending_, and lateUpdate() sends it once update() has marked the frame.
 */
#include "platform/ui/HoldControl.h"

#include "platform/engine/Engine.h"

namespace platform::ui {

void HoldControl::start() {
  // A control with neither target nor operation serves listeners only, so there is no binding to
  // check.
  if (!target_ && operation_.empty()) return;
  if (std::string problem = checkBinding(binding()); !problem.empty())
    engine().log().warn(gameObject().path() + ": HoldControl " + operation_ + ": " + problem);
}

void HoldControl::bind(GameObject* target, std::string operation, std::string component) {
  target_ = target;
  operation_ = std::move(operation);
  component_ = std::move(component);
}

void HoldControl::onPointerDown(const PointerEventData&) {
  if (++fingers_ > 1) return;
  if (releasePending_) {
    releasePending_ = false;  // pressed again before the short tap was released: one hold
    return;
  }
  seenByAFrame_ = false;
  changed(true);
}

void HoldControl::onPointerUp(const PointerEventData&) {
  // The zero test drops an up that arrives after onDisable() cleared the count. With two fingers
  // down, the first up leaves 1 and returns; the second goes on to release.
  if (fingers_ == 0 || --fingers_ > 0) return;
  if (seenByAFrame_) changed(false);
  else releasePending_ = true;
}

void HoldControl::update() { seenByAFrame_ = true; }

void HoldControl::lateUpdate() {
  if (!releasePending_ || !seenByAFrame_) return;
  releasePending_ = false;
  changed(false);
}

void HoldControl::onDisable() {
  if (fingers_ == 0 && !releasePending_) return;
  // Both fields are cleared before the call, so isHeld() is already false for whoever is told.
  fingers_ = 0;
  releasePending_ = false;
  changed(false);
}

void HoldControl::changed(bool held) {
  if (target_ || !operation_.empty()) invokeBinding(engine(), binding(), json(held), gameObject().path());
  onHoldChanged_.invoke(held);
}

void HoldControl::describe(TypeBuilder<HoldControl>& t) {
  t.field("target", &HoldControl::target_)
      .field("component", &HoldControl::component_)
      .field("operation", &HoldControl::operation_);
}

}  // namespace platform::ui
