#pragma once
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

// A control held down by a finger (fire, jump, aim): its operation is called with true
// when pressed and with false when released. Two fingers on it count as one hold, ended
// by the last to lift. Switched off or hidden while held, it releases, so nothing sticks.
// A tap shorter than a frame (down and up in one batch of touches, or a script's tap) still
// holds through one frame's updates, so whatever reads the hold once a frame sees it.
// Give the object a Button as well for the pressed look.
class HoldControl : public Component, public PointerReceiver {
 public:
  bool isHeld() const { return fingers_ > 0 || releasePending_; }
  // Listeners told of every change, after the scene's operation.
  UiEvent<bool>& onHoldChanged() { return onHoldChanged_; }
  // Calls `operation` (of the components of type `component`, or of any that has it) on
  // `target` from now on.
  void bind(GameObject* target, std::string operation, std::string component = {});
  // The operation called, as the scene wired it (empty when only listeners are used).
  UiBinding binding() const { return {target_, component_, operation_, {}}; }

  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onPointerDown(const PointerEventData&) override;
  void onPointerUp(const PointerEventData&) override;

  static void describe(TypeBuilder<HoldControl>& t);

 private:
  void changed(bool held);

  Ref<GameObject> target_;
  std::string component_;
  std::string operation_;
  int fingers_ = 0;
  bool seenByAFrame_ = false;   // a frame's updates have run since the hold began
  bool releasePending_ = false;  // lifted before that: released after the frame's updates
  UiEvent<bool> onHoldChanged_;
};

}  // namespace platform::ui
