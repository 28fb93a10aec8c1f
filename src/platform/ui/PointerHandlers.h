#pragma once
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

// Pointer down and pointer up on any widget: the scene's "pointerDown" and "pointerUp"
// bindings run first, then the listeners. Up comes wherever the finger lifts.
class PointerHandlers : public Component, public PointerReceiver {
 public:
  UiEvent<>& onPointerDown() { return onDown_; }
  UiEvent<>& onPointerUp() { return onUp_; }

  void start() override;
  void onPointerDown(const PointerEventData&) override;
  void onPointerUp(const PointerEventData&) override;

  static void describe(TypeBuilder<PointerHandlers>& t);

 private:
  std::vector<UiBinding> downBindings_;
  std::vector<UiBinding> upBindings_;
  UiEvent<> onDown_;
  UiEvent<> onUp_;
};

}  // namespace platform::ui
