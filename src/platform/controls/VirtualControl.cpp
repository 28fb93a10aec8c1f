/*
 * Turns finger drags, keys and script calls into one pair of axis values, and draws the joystick's
 * knob. The input handlers write source_, knob_ and the pad movement, which axes() and isDragged()
 * read. source_ names the current holder: a script takes the control from a finger, a new finger
 * takes it from a script, and keys move a joystick only when neither holds it. rest() ends a hold
 * and hands the knob to keys still down, while reset() forgets the keys too.
 */
#include "platform/controls/VirtualControl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace platform::controls {

namespace {

// Vectors up to length 1 pass unchanged, so a zero vector is never divided; longer ones keep their
// direction, (3, 4) becoming (0.6, 0.8).
Vec2 onDisc(Vec2 v) {
  const float len = glm::length(v);
  return len > 1 ? v / len : v;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool listed(const std::vector<std::string>& keys, std::string_view key) {
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return ui::sameKey(k, key); });
}

}  // namespace

VirtualControl::VirtualControl() = default;

void VirtualControl::setMode(ControlMode mode) {
  if (mode == mode_) return;
  reset();
  mode_ = mode;
}

Vec2 VirtualControl::axes() const {
  if (!activated_ || !isActiveAndEnabled()) return Vec2(0);
  // A script's values on a touch pad are returned as given, without sensitivity_.
  if (mode_ == ControlMode::Joystick || source_ == Source::Script) return knob_;
  // The movement of this frame counts in full, also when the finger lifted in it: a short
  // flick often moves and lifts within one frame, and the slower the frames, the more of
  // every drag would otherwise be lost.
  if (padFrame_ == currentFrame()) return Vec2(padMove_.x, -padMove_.y) * sensitivity_;
  return Vec2(0);
}

bool VirtualControl::isDragged() const {
  if (!activated_ || !isActiveAndEnabled()) return false;
  return source_ != Source::None || (mode_ == ControlMode::TouchPad && padFrame_ == currentFrame() && padMove_ != Vec2(0));
}

void VirtualControl::setActivated(bool on) {
  if (!on) reset();
  activated_ = on;
}

void VirtualControl::enable() {
  setEnabled(true);
  gameObject().setActive(true);
}

void VirtualControl::disable() { gameObject().setActive(false); }

void VirtualControl::hold(float x, float y) {
  // Dropping the pointer makes later drag and lift events of that finger fail their id check, so
  // they cannot disturb the script's hold.
  pointer_.reset();
  source_ = Source::Script;
  // A script may push the stick anywhere, even to infinity; the knob keeps the direction
  // and ends at its rim.
  if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
  // Dividing by the larger axis first keeps the later length calculation from overflowing on huge
  // values: (3, 1.5) becomes (1, 0.5), which onDisc() brings to about (0.89, 0.45).
  if (const float most = std::max(std::abs(x), std::abs(y)); most > 1) x /= most, y /= most;
  knob_ = mode_ == ControlMode::Joystick ? onDisc({x, y}) : Vec2(x, y);
  if (mode_ == ControlMode::Joystick) onAxesUpdated(knob_);
}

void VirtualControl::release() {
  if (source_ != Source::Script) return;
  rest();
  if (mode_ == ControlMode::Joystick) onAxesUpdated(knob_);
}

void VirtualControl::setKeyAxes(Vec2 axes) {
  keyAxes_ = glm::clamp(axes, Vec2(-1), Vec2(1));
  if (mode_ != ControlMode::Joystick) return;
  // A finger or a script on the knob wins; the keys take over when it lets go.
  if (source_ != Source::None && source_ != Source::Keys) return;
  rest();
  onAxesUpdated(knob_);
}

void VirtualControl::onDisable() { reset(); }

// keyAxes_ has to be zeroed before rest(), which would otherwise give a joystick's knob straight
// back to the keys. No onAxesUpdated() is sent.
void VirtualControl::reset() {
  pointer_.reset();
  keysDown_.clear();
  keyAxes_ = Vec2(0);
  rest();
}

// Needs keyAxes_ to be up to date: with keys still down, a joystick goes straight to their
// direction and not to the centre.
void VirtualControl::rest() {
  source_ = Source::None;
  knob_ = Vec2(0);
  padMove_ = Vec2(0);
  if (mode_ == ControlMode::Joystick && keyAxes_ != Vec2(0)) {
    source_ = Source::Keys;
    knob_ = onDisc(keyAxes_);
  }
}

std::uint64_t VirtualControl::currentFrame() const {
  const ui::UiSystem* ui = engine().service<ui::UiSystem>();
  return ui ? ui->frame() : 0;
}

void VirtualControl::knobFromPointer(const ui::PointerEventData& e) {
  const float r = radius_ > 0 ? radius_ * e.scale.x : std::min(e.rect.width, e.rect.height) * 0.5f;
  if (r <= 0) {
    knob_ = Vec2(0);
    return;
  }
  // With radius_ 100 and scale 2, r is 200 pixels; a finger 100 right of and 300 above the centre
  // gives (0.5, 1.5) after the y flip, cut to about (0.32, 0.95) on the disc.
  const Vec2 v = (e.position - e.rect.center()) / r;
  knob_ = onDisc({v.x, -v.y});
}

void VirtualControl::onPointerDown(const ui::PointerEventData& e) {
  if (pointer_) return;  // a second finger on the same control changes nothing
  pointer_ = e.pointer;
  source_ = Source::Pointer;
  // A drag that ended earlier in this frame keeps its movement.
  if (padFrame_ != e.frame) padMove_ = Vec2(0);
  padFrame_ = e.frame;
  if (mode_ != ControlMode::Joystick) return;
  knobFromPointer(e);
  onAxesUpdated(knob_);
}

void VirtualControl::onDrag(const ui::PointerEventData& e) {
  if (pointer_ != e.pointer) return;
  if (mode_ == ControlMode::Joystick) {
    knobFromPointer(e);
    onAxesUpdated(knob_);
    return;
  }
  addPadMove(e);
}

void VirtualControl::addPadMove(const ui::PointerEventData& e) {
  if (padFrame_ != e.frame) {
    padMove_ = Vec2(0);
    padFrame_ = e.frame;
  }
  // Dividing by the scale turns pixels into canvas units, 30 pixels at scale 1.5 adding 20; the
  // tiny lower bound prevents division by zero.
  padMove_ += e.delta / glm::max(e.scale, Vec2(1e-6f));
}

void VirtualControl::onPointerUp(const ui::PointerEventData& e) {
  if (pointer_ != e.pointer) return;
  pointer_.reset();
  if (mode_ == ControlMode::TouchPad) {
    // The last stretch, from the last move to where the finger lifted, and this frame's
    // movement stay for this frame's readers.
    addPadMove(e);
    // rest() would clear padMove_, so only the holder is dropped.
    source_ = Source::None;
    return;
  }
  rest();
  onAxesUpdated(knob_);
}

void VirtualControl::onKey(ui::UiSystem& ui, std::string_view key, bool down) {
  if (mode_ != ControlMode::Joystick) return;
  if (!listed(upKeys_, key) && !listed(downKeys_, key) && !listed(leftKeys_, key) && !listed(rightKeys_, key)) return;
  if (down) {
    // Keys act as a finger on the knob would: not through a panel covering it.
    if (!activated_ || !ui.checkReachable(gameObject()).empty()) return;
    // Stored in lower case so that the release finds the entry whatever case either event used. A
    // release whose press was refused erases nothing and ends there.
    keysDown_.insert(lowerCase(key));
  } else if (!keysDown_.erase(lowerCase(key))) {
    return;
  }
  applyKeys();
}

// Recomputed from the whole set of held keys, so opposite keys cancel to 0 and releasing one
// leaves the other in effect; W with D gives (1, 1), which rest() scales to about (0.71, 0.71).
void VirtualControl::applyKeys() {
  auto any = [&](const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return keysDown_.count(lowerCase(k)) > 0; });
  };
  const float x = (any(rightKeys_) ? 1.0f : 0.0f) - (any(leftKeys_) ? 1.0f : 0.0f);
  const float y = (any(upKeys_) ? 1.0f : 0.0f) - (any(downKeys_) ? 1.0f : 0.0f);
  setKeyAxes({x, y});
}

void VirtualControl::appendDraw(std::vector<ui::DrawItem>& out, const ui::ScreenRect& rect, Vec2 scale,
                                float alpha) const {
  if (!activated_ || mode_ != ControlMode::Joystick) return;
  const float r = radius_ > 0 ? radius_ * scale.x : std::min(rect.width, rect.height) * 0.5f;
  const float size = knobSize_ > 0 ? knobSize_ * scale.x : r;
  const Vec2 c = rect.center() + Vec2(knob_.x, -knob_.y) * r;
  ui::DrawItem item;
  item.kind = knobSprite_.empty() ? ui::DrawItem::Kind::Rect : ui::DrawItem::Kind::Image;
  item.sprite = knobSprite_;
  item.rect = {c.x - size * 0.5f, c.y - size * 0.5f, size, size};
  item.color = knobColor_;
  item.color.a *= alpha;
  item.source = this;
  if (item.color.a > 0) out.push_back(std::move(item));
}

void VirtualControl::describe(TypeBuilder<VirtualControl>& t) {
  t.field("mode", &VirtualControl::mode_)
      .field("activated", &VirtualControl::activated_)
      .field("radius", &VirtualControl::radius_)
      .field("sensitivity", &VirtualControl::sensitivity_)
      .field("knobSize", &VirtualControl::knobSize_)
      .field("knobSprite", &VirtualControl::knobSprite_)
      .field("knobColor", &VirtualControl::knobColor_)
      .field("upKeys", &VirtualControl::upKeys_)
      .field("downKeys", &VirtualControl::downKeys_)
      .field("leftKeys", &VirtualControl::leftKeys_)
      .field("rightKeys", &VirtualControl::rightKeys_);
}

// Joysticks that are off are passed over, since a later one may be usable; the switched-off
// message is returned only when no usable one was found.
std::string holdJoystick(World& world, float x, float y) {
  bool switchedOff = false;
  for (Component* c : world.components()) {
    auto* v = dynamic_cast<VirtualControl*>(c);
    if (!v || v->destroyed() || v->mode() != ControlMode::Joystick) continue;
    if (!v->isActiveAndEnabled() || !v->activated()) {
      switchedOff = true;
      continue;
    }
    if (x == 0 && y == 0)
      v->release();
    else
      v->hold(x, y);
    return {};
  }
  return switchedOff ? "the joystick is switched off" : "there is no joystick";
}

}  // namespace platform::controls
