/*
 * Works out the colour an image is drawn with, and keeps the fill amount between 0 and 1 for code
 * and described fields alike. The tint is read from the button at each call, not stored here.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/Button.h"

namespace platform::ui {

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::setTintSource(Button* button) { tintSource_ = button; }
Button* Image::tintSource() const { return tintSource_.get(); }

Color Image::drawColor() const {
  const Button* b = tintSource_.get();
  // Without a claimed source, the button on the same object counts only if this is the image it
  // targets; it may name another.
  if (!b)
    if (const Button* own = gameObject().getComponent<Button>(); own && own->image() == this) b = own;
  // A disabled button leaves the plain colour. For example, alpha 0.8 under a tint of alpha 0.5
  // draws at 0.4.
  return b && b->isActiveAndEnabled() ? multiply(color_, b->tint()) : color_;
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite_)
      .field("overrideSprite", &Image::overrideSprite_)
      .property<Sprite>("picture", [](const Image& i) { return i.picture_; }, [](Image&, Sprite) {})
      .field("color", &Image::color_)
      .field("fillMethod", &Image::fillMethod_)
      .property<float>("fillAmount", [](const Image& i) { return i.fillAmount_; },
                       [](Image& i, float v) { i.setFillAmount(v); })
      .field("fillOrigin", &Image::fillOrigin_)
      .field("fillClockwise", &Image::fillClockwise_)
      .field("rotation", &Image::rotation_)
      .field("raycastTarget", &Image::raycastTarget_);
}

}  // namespace platform::ui
