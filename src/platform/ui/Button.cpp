/*
 * Turns pointer events into a pressed count, a tint and clicks. The image pulls its colour from
 * tint() through the tint source that claimImage() sets, so a change of state needs no push to the
 * image. Enabling claims the image and disabling gives it up.
 */
#include "platform/ui/Button.h"

#include "platform/engine/Engine.h"
#include "platform/ui/PanelGroup.h"

namespace platform::ui {

bool Button::isInteractable() const { return interactable_ && PanelGroup::stateOf(gameObject()).interactable; }

Image* Button::image() const {
  if (Image* i = targetGraphic_.get()) return i;
  return gameObject().getComponent<Image>();
}

void Button::setTargetGraphic(Image* image) {
  // Must run before targetGraphic_ changes, since image() reads that field. The old image is
  // released only if this button still tints it, so another button's claim survives.
  if (Image* old = this->image(); old && old->tintSource() == this) old->setTintSource(nullptr);
  targetGraphic_ = image;
  claimImage();
}

void Button::setColors(const Color& normal, const Color& pressed, const Color& disabled) {
  normalColor_ = normal;
  pressedColor_ = pressed;
  disabledColor_ = disabled;
}

Color Button::tint() const {
  // Tested first, so a button switched off while a finger is down shows the disabled colour, not
  // the pressed one.
  if (!isInteractable()) return disabledColor_;
  return pressed_ > 0 ? pressedColor_ : normalColor_;
}

void Button::click() {
  // Checked here as well because acceptsPointer() looks only at the button's own switch, not at
  // the groups above it.
  if (!isActiveAndEnabled() || !isInteractable()) return;
  engine().events().emit("click", {{"object", gameObject().path()}});
  invokeBindings(engine(), bindings_, json(), gameObject().path());
  onClick_.invoke();
}

void Button::claimImage() {
  if (!isActiveAndEnabled()) return;
  if (Image* i = image()) i->setTintSource(this);
}

void Button::onEnable() { claimImage(); }

void Button::onDisable() {
  // Forgets fingers still down, so the button does not come back looking pressed.
  pressed_ = 0;
  if (Image* i = image(); i && i->tintSource() == this) i->setTintSource(nullptr);
}

void Button::start() {
  for (const UiBinding& b : bindings_)
    if (std::string problem = checkBinding(b); !problem.empty())
      engine().log().warn(gameObject().path() + ": Button.onClick " + b.operation + ": " + problem);
}

void Button::onPointerUp(const PointerEventData&) {
  // An up can follow onDisable()'s reset; without the test the count would reach -1 and the next
  // press would not show.
  if (pressed_ > 0) --pressed_;
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable_)
      .field("targetGraphic", &Button::targetGraphic_)
      .field("normalColor", &Button::normalColor_)
      .field("pressedColor", &Button::pressedColor_)
      .field("disabledColor", &Button::disabledColor_)
      .field("onClick", &Button::bindings_);
}

}  // namespace platform::ui
