#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Subsystem.h"
#include "platform/ui/DrawItem.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/UiLayout.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::ui {

// The UI's side of the frame: the screen size, fingers and mouse as pointers, keys, the
// automation helpers and the draw list. Constructing it joins the engine's frame and makes
// it engine.service<UiSystem>(); it leaves both when destroyed.
//
// Pointers have ids (any int; the same id from down to up) and positions in screen pixels
// from the top-left corner. A down goes to the topmost widget that catches touches there,
// skipping inactive objects and everything under a panel group that lets touches through;
// a widget under a group that is not interactable swallows the touch without reacting.
class UiSystem final : public Subsystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  Engine& engine() const { return engine_; }
  void setScreenSize(Vec2 pixels) { screen_ = pixels; }
  Vec2 screenSize() const { return screen_; }

  // --- Pointers. pointerDown answers whether the UI took the touch (it hit a widget);
  // movement of pointers it did not take is the free drag that turns the view.
  bool pointerDown(int pointer, Vec2 position);
  void pointerMove(int pointer, Vec2 position);
  void pointerUp(int pointer, Vec2 position);
  // Lifts every pointer without clicking (the window lost focus).
  void cancelAllPointers();
  // Lifts one pointer without clicking (its touch was taken away); what it held lets go.
  void cancelPointer(int pointer);
  bool isPointerDown(int pointer) const { return pointers_.count(pointer) > 0; }
  // The widget a pointer is pressing, if any.
  GameObject* pressedBy(int pointer) const;
  // Movement this frame of pointers that hit no widget, in screen pixels.
  Vec2 freeDragDelta() const { return freeDragFrame_ == frame_ ? freeDrag_ : Vec2(0); }
  // Where the first finger that hit no widget is (by lowest id), still or moving; none
  // while no such finger is down.
  std::optional<Vec2> freeTouch() const;

  // --- Keys, by the key map's names ("Space", "W", "Escape"); case does not matter.
  void keyDown(std::string_view key);
  void keyUp(std::string_view key);
  bool isKeyHeld(std::string_view key) const;
  void releaseAllKeys();

  // --- Automation. Each acts at the widget's centre like a finger and returns "" on
  // success, else why not (inactive, not interactable, refusing touches, covered, ...).
  std::string tap(GameObject& widget);
  std::string press(GameObject& widget);
  std::string release(GameObject& widget);
  // Why a finger at the widget's centre would not reach it; "" when it would.
  std::string checkReachable(const GameObject& widget) const;
  // A finger with a given id at the widget's centre (key shortcuts); lift() ends it.
  std::string pressAt(GameObject& widget, int pointer);
  void lift(int pointer);
  // An id no real finger uses.
  int syntheticPointer() { return nextSynthetic_++; }

  // --- Layout and drawing.
  std::vector<UiNode> layout() const;
  std::optional<ScreenRect> rectOf(const GameObject& object) const;
  // The topmost object that catches touches at a point.
  GameObject* hitTest(Vec2 position) const;
  std::vector<DrawItem> buildDrawList() const;
  void buildDrawList(std::vector<DrawItem>& out) const;

  // Counts ended frames; values that hold for one frame (a touch pad's movement) compare
  // against it.
  std::uint64_t frame() const { return frame_; }

  void endFrame(Engine&) override;
  void sceneUnloaded(Engine&) override;

 private:
  struct Pointer {
    Ref<GameObject> target;  // the object whose receivers took the press
    Vec2 position{0};
    Vec2 pressPosition{0};
    bool claimed = false;    // landed on the UI, so its movement does not turn the view
  };
  using Hook = void (PointerReceiver::*)(const PointerEventData&);

  void deliver(GameObject& target, const UiNode& node, int pointer, const Pointer& p, Vec2 delta, Hook hook);
  // A pointer's target hears it lift, with no click.
  void letGo(int pointer, const Pointer& p);
  std::string reach(const GameObject& widget, std::vector<UiNode>& nodes, Vec2* centre) const;

  Engine& engine_;
  Vec2 screen_{1280, 720};
  std::map<int, Pointer> pointers_;
  std::set<std::string> heldKeys_;  // lower case
  std::vector<std::pair<Ref<GameObject>, int>> driverHolds_;
  int nextSynthetic_ = 1 << 20;
  std::uint64_t frame_ = 0;
  Vec2 freeDrag_{0};
  std::uint64_t freeDragFrame_ = 0;
};

}  // namespace platform::ui
