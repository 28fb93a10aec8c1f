#pragma once
#include "platform/engine/TypeRegistry.h"

namespace platform::ui {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree, covering the whole screen. Widgets are laid out in canvas units;
// the canvas maps them to pixels so a layout made for the reference resolution fits any
// screen. Canvases draw in sortOrder (higher on top), equal ones in scene order.
class Canvas final : public Component {
 public:
  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void setScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
  Vec2 referenceResolution() const { return referenceResolution_; }
  void setReferenceResolution(Vec2 size) { referenceResolution_ = size; }
  // 0 follows the width, 1 the height, in between a blend.
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void setMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float factor) { scaleFactor_ = factor; }
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }

  // Screen pixels per canvas unit on a screen of `screen` pixels.
  float pixelsPerUnit(Vec2 screen) const;

  static void describe(TypeBuilder<Canvas>& t);

 private:
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1280, 720};
  float matchWidthOrHeight_ = 0.5f;
  float scaleFactor_ = 1;
  int sortOrder_ = 0;
};

}  // namespace platform::ui

template <>
struct platform::EnumNames<platform::ui::CanvasScaleMode> {
  static constexpr std::array<std::pair<const char*, int>, 2> values{
      {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}}};
};
