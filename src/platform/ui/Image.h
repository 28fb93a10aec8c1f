#pragma once
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {

class Button;

// A picture (named sprite; none draws a flat rectangle) tinted by its colour, shown in
// full or partly by its fill. A picture made at run time, when set, shows instead of the
// named sprite; an override sprite, when set, shows instead of either, and the one beneath
// comes back when the override is cleared.
class Image final : public Component {
 public:
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
  const std::string& overrideSprite() const { return overrideSprite_; }
  void setOverrideSprite(std::string sprite) { overrideSprite_ = std::move(sprite); }
  const std::string& activeSprite() const { return overrideSprite_.empty() ? sprite_ : overrideSprite_; }
  const Sprite& picture() const { return picture_; }
  void setPicture(Sprite picture) { picture_ = std::move(picture); }
  // The run-time picture drawn now: none while an override sprite shows.
  const Sprite* activePicture() const { return overrideSprite_.empty() && picture_ ? &picture_ : nullptr; }

  const Color& color() const { return color_; }
  void setColor(const Color& color) { color_ = color; }

  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod method) { fillMethod_ = method; }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  ImageFill fill() const { return {fillMethod_, fillAmount_, fillOrigin_, fillClockwise_}; }

  // Turns the picture about its rectangle's centre, in degrees clockwise on screen (a
  // pointer made to face a direction). Layout and touches keep the unturned rectangle.
  float rotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }

  // Whether touches stop here (an invisible image still catches them).
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  // The colour drawn: the image's own times its button's state tint.
  Color drawColor() const;
  // A button elsewhere whose state tints this image; set by that button. A button on the
  // image's own object tints it without this.
  void setTintSource(Button* button);
  Button* tintSource() const;

  static void describe(TypeBuilder<Image>& t);

 private:
  std::string sprite_;
  std::string overrideSprite_;
  Sprite picture_;
  Color color_;
  FillMethod fillMethod_ = FillMethod::None;
  float fillAmount_ = 1;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  float rotation_ = 0;
  bool raycastTarget_ = true;
  Ref<Button> tintSource_;
};

}  // namespace platform::ui
