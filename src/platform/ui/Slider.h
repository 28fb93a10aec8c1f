#pragma once
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiBinding.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (whole numbers only, if asked), set by code or by
// dragging along the slider's rectangle. Every change of the value, by either, runs the
// scene's "onValueChanged" bindings (with the new value as their argument unless they name
// their own) and then the listeners. The fill and handle rectangles, when set, follow it.
class Slider : public Component, public PointerReceiver {
 public:
  float value() const { return value_; }
  void setValue(float value);
  void setValueWithoutNotify(float value);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Changing the range keeps the value inside it (and reports the change).
  void setRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void setDirection(SliderDirection d) { direction_ = d; }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  // Rectangles stretched (fill) or moved (handle) along the slider as the value changes.
  void setFillRect(UiRect* fill);
  void setHandleRect(UiRect* handle);

  void awake() override;
  void start() override;

  bool acceptsPointer() const override { return interactable_; }
  void onPointerDown(const PointerEventData& e) override { dragTo(e); }
  void onDrag(const PointerEventData& e) override { dragTo(e); }

  static void describe(TypeBuilder<Slider>& t);

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  void dragTo(const PointerEventData& e);
  void updateVisuals();

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  bool interactable_ = true;
  Ref<UiRect> fillRect_;
  Ref<UiRect> handleRect_;
  std::vector<UiBinding> bindings_;
  UiEvent<float> onValueChanged_;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::SliderDirection> {
  static constexpr std::array<std::pair<const char*, int>, 4> values{
      {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
};
