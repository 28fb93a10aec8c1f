#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/PanelGroup.h"
#include "platform/ui/ScreenRect.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace platform::ui {

class Canvas;

// One object under a canvas, placed on the screen.
struct UiNode {
  GameObject* object = nullptr;
  int parent = -1;       // index of the parent's node; -1 for a canvas (or a lone lookup)
  ScreenRect rect;
  Vec2 scale{1};         // screen pixels per canvas unit here
  GroupState group;
  bool hittable = false;  // carries something that catches touches
};

// Places the UI trees on a screen of a given size. Computed afresh on every call: scene
// code moves, hides and rescales widgets freely, and a few hundred widgets take
// microseconds.
class UiLayout {
 public:
  // Running canvases with no canvas above them, in draw order.
  static std::vector<Canvas*> rootCanvases(const World& world);
  // Every active object under them, back to front: canvases by sort order, then parents
  // before children and children in sibling order.
  static void build(const World& world, Vec2 screen, std::vector<UiNode>& out);
  // One object's placement, or nothing when it is inactive or not under a running canvas.
  static std::optional<UiNode> locate(const GameObject& object, Vec2 screen);
  // Every active object of `root`'s tree with its screen rectangle, parents before children,
  // placed exactly as locate() places each one, but walking down the tree once.
  static void placeTree(const GameObject& root, Vec2 screen,
                        const std::function<void(const GameObject&, const ScreenRect&)>& each);
  static bool isHittable(const GameObject& object);
};

}  // namespace platform::ui
