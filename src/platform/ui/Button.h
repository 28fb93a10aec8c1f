#pragma once
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

// A clickable widget. A click (press and release over it) runs the calls wired in the scene
// ("onClick" bindings), then the listeners added at run time. Its target image (the Image
// on its own object unless another is named) is tinted by state: normal, pressed, disabled.
// Not interactable, or under a group that is not, it neither tints as pressed nor clicks.
class Button : public Component, public PointerReceiver {
 public:
  // Listeners added by code; removeAllListeners() leaves the scene's bindings alone.
  UiEvent<>& onClick() { return onClick_; }
  const std::vector<UiBinding>& clickBindings() const { return bindings_; }

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Interactable itself and under every panel group above it.
  bool isInteractable() const;
  bool isPressed() const { return pressed_ > 0; }

  Image* image() const;
  void setTargetGraphic(Image* image);
  const Color& normalColor() const { return normalColor_; }
  const Color& pressedColor() const { return pressedColor_; }
  const Color& disabledColor() const { return disabledColor_; }
  void setColors(const Color& normal, const Color& pressed, const Color& disabled);
  // The tint for the current state.
  Color tint() const;

  // Runs a click now, as a finger would; nothing when the button is not interactable.
  void click();

  void onEnable() override;
  void onDisable() override;
  void start() override;

  bool acceptsPointer() const override { return interactable_; }
  void onPointerDown(const PointerEventData&) override { ++pressed_; }
  void onPointerUp(const PointerEventData&) override;
  void onPointerClick(const PointerEventData&) override { click(); }

  static void describe(TypeBuilder<Button>& t);

 private:
  void claimImage();

  bool interactable_ = true;
  Ref<Image> targetGraphic_;
  Color normalColor_{1, 1, 1, 1};
  Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<UiBinding> bindings_;
  UiEvent<> onClick_;
  int pressed_ = 0;
};

}  // namespace platform::ui
