#pragma once
#include <cstdint>

#include "platform/ui/ScreenRect.h"

namespace platform::ui {

struct PointerEventData {
  int pointer = 0;
  Vec2 position{0};       // screen pixels, top-left origin
  Vec2 delta{0};          // since this pointer's previous event
  Vec2 pressPosition{0};  // where it went down
  ScreenRect rect;        // the receiving widget's rectangle
  Vec2 scale{1};          // screen pixels per canvas unit at the widget
  std::uint64_t frame = 0;  // UiSystem::frame(), for values that hold for one frame
};

// A component that reacts to touches. A touch goes to the nearest object, from the widget
// hit upwards, that carries a running receiver; every receiver there gets it. The object
// that took the press gets the drags and the release wherever the finger goes, and a click
// when the finger lifts over it again.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  // False while this receiver ignores touches (a button that is not interactable); it still
  // swallows them, so nothing underneath reacts either.
  virtual bool acceptsPointer() const { return true; }
  // True when the receiver's own rectangle catches touches even with no picture to hit.
  virtual bool isTouchArea() const { return false; }
  virtual void onPointerDown(const PointerEventData&) {}
  virtual void onDrag(const PointerEventData&) {}
  virtual void onPointerUp(const PointerEventData&) {}
  virtual void onPointerClick(const PointerEventData&) {}
};

}  // namespace platform::ui
