#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/KeyReceiver.h"
#include "platform/ui/PointerReceiver.h"

namespace platform::controls {

enum class ControlMode {
  Joystick,  // a knob pulled from the control's centre within a radius
  TouchPad,  // finger movement while dragged (looking around)
};

// An on-screen control giving a horizontal and a vertical axis value (right and up
// positive), driven by a finger dragging inside its rectangle, by keys and by scripts, all
// through the same state. Values read 0 unless the control is activated and running.
//
// Joystick: the knob follows the finger within `radius` canvas units of the centre (0 means
// half the smaller side), so values stay on the unit disc; it springs back to rest on
// release. The four key lists push the knob as a finger would (setKeyAxes does the same for
// a key map of the app's own); diagonals are scaled onto the disc.
// TouchPad: values are the finger's movement this frame in canvas units times
// `sensitivity` (the frame it lifts in included), and 0 on frames it does not move or while
// nothing drags it. The same drag gives the same sum at any frame rate.
class VirtualControl : public Component,
                       public ui::PointerReceiver,
                       public ui::KeyReceiver,
                       public ui::DrawContributor {
 public:
  VirtualControl();

  ControlMode mode() const { return mode_; }
  void setMode(ControlMode mode);

  float horizontal() const { return axes().x; }
  float vertical() const { return axes().y; }
  Vec2 axes() const;
  // Something (finger, script, or keys on a joystick) is holding the control.
  bool isDragged() const;

  // The package's activated flag: off, the control gives 0, is not drawn and lets
  // touches through.
  bool activated() const { return activated_; }
  void setActivated(bool on);
  // Shows and hides the control with its object; hidden it gives 0.
  void enable();
  void disable();
  bool isEnabled() const { return isActiveAndEnabled(); }

  // Scripts: hold the knob at (x, y) (right and up positive, kept on the unit disc), or
  // for a touch pad give these values each frame until released.
  void hold(float x, float y);
  void release();
  // Keys mapped by the app: -1..1 per axis (0, 0 when no key is held).
  void setKeyAxes(Vec2 axes);

  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; }
  float sensitivity() const { return sensitivity_; }
  void setSensitivity(float s) { sensitivity_ = s; }

  void onDisable() override;

  bool acceptsPointer() const override { return activated_; }
  bool isTouchArea() const override { return activated_; }
  void onPointerDown(const ui::PointerEventData& e) override;
  void onDrag(const ui::PointerEventData& e) override;
  void onPointerUp(const ui::PointerEventData& e) override;
  void onKey(ui::UiSystem& ui, std::string_view key, bool down) override;
  void appendDraw(std::vector<ui::DrawItem>& out, const ui::ScreenRect& rect, Vec2 scale,
                  float alpha) const override;

  static void describe(TypeBuilder<VirtualControl>& t);

 protected:
  // A joystick has just sent new values to its axes: a finger pressed or dragged it, let go
  // of it (with the knob back at rest), a script held or released it, or a key moved it.
  // Switching the control off or hiding it sends nothing.
  virtual void onAxesUpdated(Vec2 /*axes*/) {}

 private:
  enum class Source { None, Pointer, Script, Keys };
  void reset();
  void rest();
  void knobFromPointer(const ui::PointerEventData& e);
  void addPadMove(const ui::PointerEventData& e);
  void applyKeys();
  std::uint64_t currentFrame() const;

  ControlMode mode_ = ControlMode::Joystick;
  bool activated_ = true;
  float radius_ = 0;
  float sensitivity_ = 0.1f;
  float knobSize_ = 0;
  std::string knobSprite_;
  Color knobColor_{1, 1, 1, 0.8f};
  std::vector<std::string> upKeys_{"W", "Up"};
  std::vector<std::string> downKeys_{"S", "Down"};
  std::vector<std::string> leftKeys_{"A", "Left"};
  std::vector<std::string> rightKeys_{"D", "Right"};

  Source source_ = Source::None;
  Vec2 knob_{0};     // joystick position, or the script's values on a touch pad
  std::optional<int> pointer_;
  Vec2 keyAxes_{0};
  std::set<std::string> keysDown_;  // lower case
  Vec2 padMove_{0};  // touch pad movement this frame, canvas units
  std::uint64_t padFrame_ = 0;
};

// The script driver's joystick: holds the first active joystick at (x, y), releasing it
// for (0, 0). "" on success, else why not (none on screen, switched off).
std::string holdJoystick(World& world, float x, float y);

}  // namespace platform::controls

template <>
struct platform::EnumNames<platform::controls::ControlMode> {
  static constexpr std::array<std::pair<const char*, int>, 2> values{{{"Joystick", 0}, {"TouchPad", 1}}};
};
