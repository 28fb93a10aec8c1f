/*
 * Turns code calls and pointer positions into one constrained value and keeps the fill and handle
 * anchors in step with it. Drags, setters and range changes meet in set(), which stops when
 * nothing changed and otherwise stores the value, moves the visuals and then notifies. awake()
 * stores the loaded value directly, so loading raises no callback. updateVisuals() writes anchors
 * alone; layout turns them into pixels when it next runs.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/UiRect.h"

namespace platform::ui {

float Slider::constrain(float v) const {
  // The limits may be given in reverse, but std::clamp needs them ordered.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
  v = constrain(v);
  if (v == value_) return;
  // Stored before any callback runs, so a callback that reads value() sees the new value, and one
  // that sets the same value again ends at the comparison above.
  value_ = v;
  updateVisuals();
  if (!notify) return;
  invokeBindings(engine(), bindings_, json(v), gameObject().path());
  onValueChanged_.invoke(v);
}

void Slider::setValue(float value) { set(value, true); }
void Slider::setValueWithoutNotify(float value) { set(value, false); }

// Reversed limits work too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2. Equal limits would
// divide by zero, hence the early 0.
float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::setRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  set(value_, true);
  // set() returns early when the value still fits, yet its share changes with the range: 5 is 0.5
  // of 0..10 but 0.25 of 0..20.
  updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  set(value_, true);
}

void Slider::setFillRect(UiRect* fill) {
  fillRect_ = fill;
  updateVisuals();
}

void Slider::setHandleRect(UiRect* handle) {
  handleRect_ = handle;
  updateVisuals();
}

void Slider::awake() {
  // Scene files set the value and the range in any order; settle it quietly once all are in.
  value_ = constrain(value_);
  updateVisuals();
}

void Slider::start() {
  for (const UiBinding& b : bindings_)
    if (std::string problem = checkBinding(b); !problem.empty())
      engine().log().warn(gameObject().path() + ": Slider.onValueChanged " + b.operation + ": " + problem);
}

// Measures from the edge where the slider starts. RightToLeft with x 100, width 200 and the finger
// at 150 gives (300 - 150) / 200 = 0.75. A finger beyond the ends is clamped later.
void Slider::dragTo(const PointerEventData& e) {
  const ScreenRect& r = e.rect;
  float t = 0;
  switch (direction_) {
    case SliderDirection::LeftToRight: t = r.width > 0 ? (e.position.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: t = r.width > 0 ? (r.right() - e.position.x) / r.width : 0; break;
    case SliderDirection::BottomToTop: t = r.height > 0 ? (r.bottom() - e.position.y) / r.height : 0; break;
    case SliderDirection::TopToBottom: t = r.height > 0 ? (e.position.y - r.y) / r.height : 0; break;
  }
  setNormalizedValue(t);
}

void Slider::updateVisuals() {
  const float t = normalizedValue();
  // Layout runs with y downwards, so "bottom to top" fills from anchor y 1 up to 1 - t.
  auto span = [&](Vec2& lo, Vec2& hi, float from, float to) {
    switch (direction_) {
      case SliderDirection::LeftToRight: lo.x = from; hi.x = to; break;
      case SliderDirection::RightToLeft: lo.x = 1 - to; hi.x = 1 - from; break;
      case SliderDirection::BottomToTop: lo.y = 1 - to; hi.y = 1 - from; break;
      case SliderDirection::TopToBottom: lo.y = from; hi.y = to; break;
    }
  };
  if (UiRect* fill = fillRect_.get()) span(fill->anchorMin, fill->anchorMax, 0, t);
  // Equal anchors give the handle a point to sit on, so its length along the slider comes from its
  // own sizeDelta.
  if (UiRect* handle = handleRect_.get()) span(handle->anchorMin, handle->anchorMax, t, t);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("value", &Slider::value_)
      .field("direction", &Slider::direction_)
      .field("interactable", &Slider::interactable_)
      .field("fillRect", &Slider::fillRect_)
      .field("handleRect", &Slider::handleRect_)
      .field("onValueChanged", &Slider::bindings_);
  // As a drag would: clamped, and listeners hear of it.
  t.op("SetValue", &Slider::setValue);
}

}  // namespace platform::ui
