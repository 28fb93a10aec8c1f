/*
 * Computes screen rectangles by carrying a Placement from a root canvas down through its children.
 * build() lists whole trees for all root canvases, while locate() and placeTree() first climb from
 * an object to its topmost canvas and then come back down. These paths share rootPlacement() and
 * place(), which keeps their rectangles in agreement. Group state travels the same way, each
 * object deriving its own from its parent's. No layout is kept between calls.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace platform::ui {

namespace {

// A rectangle in its parent's content space, and how that space maps to the screen
// (screen = offset + scale * point, per axis).
struct Placement {
  Vec2 min{0}, size{0};
  Vec2 offset{0}, scale{1};

  // A negative scale mirrors the rectangle and swaps its corners, so they are sorted again to keep
  // width and height from going negative.
  ScreenRect screenRect() const {
    const Vec2 a = offset + scale * min, b = offset + scale * (min + size);
    const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

// The canvas fills the screen whatever its own transform says. With k = 2, a 1920 by 1080 screen
// is 960 by 540 canvas units.
Placement rootPlacement(const Canvas& canvas, Vec2 screen) {
  const float k = canvas.pixelsPerUnit(screen);
  return {{0, 0}, screen / k, {0, 0}, {k, k}};
}

Placement place(const Placement& parent, const GameObject& object) {
  Placement p;
  Vec2 pivotPoint;
  if (const UiRect* r = object.getComponent<UiRect>()) {
    // The anchors mark a span of the parent and sizeDelta is added to it. In a parent 400 wide,
    // anchors 0.25 and 0.75 give 100 to 300; a sizeDelta of -20 makes the width 180, and a centred
    // pivot at 200 puts the left edge at 110.
    const Vec2 a0 = parent.min + r->anchorMin * parent.size;
    const Vec2 a1 = parent.min + r->anchorMax * parent.size;
    p.size = (a1 - a0) + r->sizeDelta;
    // The transform's local x and y shift the rectangle too, as moving a widget by its
    // transform does in every editor.
    const Vec3 local = object.transform().localPosition();
    pivotPoint = a0 + (a1 - a0) * r->pivot + r->anchoredPosition + Vec2(local.x, local.y);
    p.min = pivotPoint - r->pivot * p.size;
  } else {
    // An object without a UiRect covers its parent's rectangle and scales about the centre; its
    // local position plays no part.
    p.min = parent.min;
    p.size = parent.size;
    pivotPoint = parent.min + parent.size * 0.5f;
  }
  // The object's scale acts about its pivot and carries on to its children.
  const Vec3 s3 = object.transform().localScale();
  const Vec2 s{s3.x, s3.y};
  // Chosen so that the pivot stays where it was on screen. With pivot 100, scale 2 and an unscaled
  // parent, the offset is -100: point 100 still maps to 100, and 110 maps to 120.
  p.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1) - s);
  p.scale = parent.scale * s;
  return p;
}

bool hasCanvasAbove(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    if (t->gameObject().getComponent<Canvas>()) return true;
  return false;
}

void visit(GameObject& object, const Placement& parent, const GroupState& parentGroup, int parentIndex,
           std::vector<UiNode>& out) {
  const Placement p = place(parent, object);
  const GroupState g = parentGroup.under(object);
  // Taken before the push, so it is this node's own place in the list. Children keep an index
  // because a pointer would dangle when the vector grows.
  const int index = static_cast<int>(out.size());
  out.push_back({&object, parentIndex, p.screenRect(), p.scale, g, UiLayout::isHittable(object)});
  for (Transform* child : object.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeSelf() && !c.destroyed()) visit(c, p, g, index, out);
  }
}

}  // namespace

bool UiLayout::isHittable(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycastTarget()) return true;
    if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycastTarget()) return true;
    // PointerReceiver is not a Component, so this casts across to the other base class. A receiver
    // that is no touch area needs a picture or text to be hit.
    if (auto* r = dynamic_cast<const PointerReceiver*>(c.get()); r && r->isTouchArea()) return true;
  }
  return false;
}

std::vector<Canvas*> UiLayout::rootCanvases(const World& world) {
  std::vector<Canvas*> roots;
  for (Canvas* c : world.findObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && !hasCanvasAbove(c->gameObject())) roots.push_back(c);
  // Stable, so canvases with equal sort order keep the order in which the world returned them.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  return roots;
}

void UiLayout::build(const World& world, Vec2 screen, std::vector<UiNode>& out) {
  out.clear();
  for (Canvas* canvas : rootCanvases(world)) {
    GameObject& root = canvas->gameObject();
    const Placement p = rootPlacement(*canvas, screen);
    const GroupState g = PanelGroup::stateOf(root);
    const int index = static_cast<int>(out.size());
    out.push_back({&root, -1, p.screenRect(), p.scale, g, isHittable(root)});
    for (Transform* child : root.transform().children()) {
      GameObject& c = child->gameObject();
      if (c.activeSelf() && !c.destroyed()) visit(c, p, g, index, out);
    }
  }
}

namespace {

// An object's placement through the topmost running canvas above it, and its panel groups
// when asked; nothing when it is inactive or under no running canvas.
std::optional<Placement> placementOf(const GameObject& object, Vec2 screen, GroupState* group) {
  if (object.destroyed() || !object.activeInHierarchy()) return std::nullopt;
  std::vector<const GameObject*> chain;  // object first, topmost canvas last
  size_t canvasAt = 0;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    // Each canvas found higher up replaces the one before, so a nested canvas ends up as a plain
    // link in the chain.
    if (const Canvas* c = t->gameObject().getComponent<Canvas>()) {
      canvas = c;
      canvasAt = chain.size() - 1;
    }
  }
  if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
  Placement p = rootPlacement(*canvas, screen);
  GroupState g;
  if (group) g = PanelGroup::stateOf(*chain[canvasAt]);
  // Runs from just below the canvas down to the object: canvasAt 2 visits 1, then 0. When the
  // object is the canvas itself, nothing is left to place.
  for (size_t i = canvasAt; i-- > 0;) {
    p = place(p, *chain[i]);
    if (group) g = g.under(*chain[i]);
  }
  if (group) *group = g;
  return p;
}

// Takes the object's own finished placement, not its parent's, so each child needs just one more
// place() step.
void placeBelow(const GameObject& object, const Placement& p,
                const std::function<void(const GameObject&, const ScreenRect&)>& each) {
  each(object, p.screenRect());
  for (const Transform* child : object.transform().children()) {
    const GameObject& c = child->gameObject();
    if (c.activeInHierarchy() && !c.destroyed()) placeBelow(c, place(p, c), each);
  }
}

}  // namespace

std::optional<UiNode> UiLayout::locate(const GameObject& object, Vec2 screen) {
  GroupState g;
  const std::optional<Placement> p = placementOf(object, screen, &g);
  if (!p) return std::nullopt;
  return UiNode{const_cast<GameObject*>(&object), -1, p->screenRect(), p->scale, g, isHittable(object)};
}

void UiLayout::placeTree(const GameObject& root, Vec2 screen,
                         const std::function<void(const GameObject&, const ScreenRect&)>& each) {
  if (root.destroyed() || !root.activeInHierarchy()) return;
  // The climb to the canvas happens once here; the descendants build on its result.
  if (const std::optional<Placement> p = placementOf(root, screen, nullptr)) {
    placeBelow(root, *p, each);
    return;
  }
  // Under no running canvas: a canvas further down may still place its own part.
  for (const Transform* child : root.transform().children()) placeTree(child->gameObject(), screen, each);
}

}  // namespace platform::ui
