/*
 * Each frame an enabled pad's drag state and axes are written to the look controller, so its
 * pointer falls back to zero as soon as the drag ends.
 */
#pragma once
// Hands the look touch pad's drag to the player's look controller.
#include "platform/controls/VirtualControl.h"
#include "platform/engine/Engine.h"
#include "platform/fps/LookControl.h"

class DragHandeler : public platform::Component {
 public:
  platform::Ref<platform::controls::VirtualControl> touchPad;
  platform::Ref<platform::fps::LookControl> MouseLook;
  platform::Vec2 PointerPosition{0};

  void update() override {
    // With no pad, or a disabled one, nothing is written, and the controller keeps the last
    // aimingAllowed and pointer it was given.
    if (touchPad && touchPad->isEnabled()) {
      const bool dragged = touchPad->isDragged();
      PointerPosition = dragged ? touchPad->axes() : platform::Vec2(0);
      if (MouseLook) {
        MouseLook->aimingAllowed = dragged;
        MouseLook->pointer = PointerPosition;
      }
    }
  }

  static void describe(platform::TypeBuilder<DragHandeler>& t) {
    t.field("touchPad", &DragHandeler::touchPad).field("MouseLook", &DragHandeler::MouseLook);
    t.field("PointerPosition", &DragHandeler::PointerPosition);
  }
};
