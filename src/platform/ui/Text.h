#pragma once
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/DrawItem.h"

namespace platform::ui {

// A line or block of text in its rectangle. Texts let touches through by default, so a
// label never steals a tap from the button under it.
class Text final : public Component {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  const Color& color() const { return color_; }
  void setColor(const Color& color) { color_ = color; }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool bold() const { return bold_; }
  void setBold(bool bold) { bold_ = bold; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  static void describe(TypeBuilder<Text>& t);

 private:
  std::string text_;
  Color color_{0.196f, 0.196f, 0.196f, 1};
  int fontSize_ = 14;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  bool bold_ = false;
  bool raycastTarget_ = false;
};

}  // namespace platform::ui
