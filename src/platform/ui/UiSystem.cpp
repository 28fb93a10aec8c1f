/*
 * Turns pointer and key input into calls on scene components, and flattens the running canvases
 * into a draw list. Hit tests, presses and drawing work on a freshly built node list ordered back
 * to front, so hit tests scan it from the end while drawing walks it from the start. A held
 * pointer lives in pointers_ from its down until its up or cancel and remembers the object that
 * took the press. The automation helpers check that a widget is reachable, then go through the
 * same pointerDown and pointerUp as real fingers. Handlers may change the scene or call back in,
 * so state is updated before they run.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyReceiver.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

// Only ASCII capitals change, whatever the locale: "Space" becomes "space" and other bytes pass
// through.
std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Leaves acceptsPointer() out on purpose of the search: a receiver that refuses at the moment
// still ends the climb in receiverOf(), so the touch does not fall through to a parent.
bool hasReceiver(const GameObject& object) {
  for (const auto& c : object.components())
    if (c->isActiveAndEnabled() && dynamic_cast<const PointerReceiver*>(c.get())) return true;
  return false;
}

// The stricter test, used by reach() to tell a widget whose own receivers all refuse from one that
// would react.
bool anyAccepts(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* r = dynamic_cast<const PointerReceiver*>(c.get()); r && c->isActiveAndEnabled() && r->acceptsPointer())
      return true;
  return false;
}

// Topmost node that catches touches at `p`, or -1.
int topHit(const std::vector<UiNode>& nodes, Vec2 p) {
  // The index is compared before it is decremented, so three nodes are visited as 2, 1, 0 and an
  // empty list is not entered. The first match is the one drawn last.
  for (int i = static_cast<int>(nodes.size()); i-- > 0;) {
    const UiNode& n = nodes[i];
    if (n.hittable && n.group.blocksRaycasts && n.rect.contains(p)) return i;
  }
  return -1;
}

// The node, from `i` upwards, whose object takes touches landing on `i`, or -1.
int receiverOf(const std::vector<UiNode>& nodes, int i) {
  // A touch on a label inside a button climbs from the label's node to the button's. The parent of
  // a canvas node is -1, which ends the loop.
  for (; i >= 0; i = nodes[i].parent)
    if (hasReceiver(*nodes[i].object)) return i;
  return -1;
}

int indexOf(const std::vector<UiNode>& nodes, const GameObject& object) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].object == &object) return static_cast<int>(i);
  return -1;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine_.addSubsystem(this);
  engine_.provide<UiSystem>(this);
}

UiSystem::~UiSystem() {
  engine_.removeSubsystem(this);
  // Another UiSystem may have been provided since; its registration must survive this one's end.
  if (engine_.service<UiSystem>() == this) engine_.provide<UiSystem>(nullptr);
}

std::vector<UiNode> UiSystem::layout() const {
  std::vector<UiNode> nodes;
  UiLayout::build(engine_.world(), screen_, nodes);
  return nodes;
}

std::optional<ScreenRect> UiSystem::rectOf(const GameObject& object) const {
  auto node = UiLayout::locate(object, screen_);
  if (!node) return std::nullopt;
  return node->rect;
}

GameObject* UiSystem::hitTest(Vec2 position) const {
  const auto nodes = layout();
  const int hit = topHit(nodes, position);
  return hit < 0 ? nullptr : nodes[hit].object;
}

// Null both for a pointer that is not down and for one that pressed nothing able to react.
GameObject* UiSystem::pressedBy(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : it->second.target.get();
}

std::optional<Vec2> UiSystem::freeTouch() const {
  for (const auto& [id, p] : pointers_)
    if (!p.claimed) return p.position;
  return std::nullopt;
}

void UiSystem::deliver(GameObject& target, const UiNode& node, int pointer, const Pointer& p, Vec2 delta, Hook hook) {
  const PointerEventData data{pointer, p.position, delta, p.pressPosition, node.rect, node.scale, frame_};
  World::Pass pass(engine_.world());
  // The component list is copied first, so a handler that adds or removes components does not
  // disturb the loop.
  std::vector<Component*> comps;
  for (const auto& c : target.components()) comps.push_back(c.get());
  for (Component* c : comps) {
    auto* r = dynamic_cast<PointerReceiver*>(c);
    // Checked one by one: an earlier receiver may switch a later one off.
    if (r && c->isActiveAndEnabled() && r->acceptsPointer()) (r->*hook)(data);
  }
}

bool UiSystem::pointerDown(int pointer, Vec2 position) {
  // Ending the old press here can still click, if the new position lies on the widget that was
  // held.
  if (pointers_.count(pointer)) pointerUp(pointer, position);  // its up got lost
  const auto nodes = layout();
  Pointer p;
  p.position = p.pressPosition = position;
  const int hit = topHit(nodes, position);
  int target = -1;
  if (hit >= 0) {
    // Claimed is set before the interactable test, so a disabled widget has no target yet still
    // swallows the touch and keeps it out of the free drag.
    p.claimed = true;
    target = receiverOf(nodes, hit);
    if (target >= 0 && !nodes[target].group.interactable) target = -1;
    if (target >= 0) p.target = nodes[target].object;
  }
  // Stored before delivery, so a handler that asks about this pointer or cancels it finds it. The
  // local copy keeps the event data and the result independent of such changes.
  pointers_[pointer] = p;
  if (target >= 0) deliver(*nodes[target].object, nodes[target], pointer, p, Vec2(0), &PointerReceiver::onPointerDown);
  return p.claimed;
}

void UiSystem::pointerMove(int pointer, Vec2 position) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;  // a mouse hovering with no button down
  const Vec2 delta = position - it->second.position;
  it->second.position = position;
  // A copy, because the drag handler may lift or cancel this pointer and so invalidate the
  // iterator.
  const Pointer p = it->second;
  if (GameObject* t = p.target.get()) {
    // The target keeps hearing drags when the finger leaves its rectangle; its placement is looked
    // up anew each time because it may be moving.
    if (auto node = UiLayout::locate(*t, screen_)) deliver(*t, *node, pointer, p, delta, &PointerReceiver::onDrag);
  } else if (!p.claimed) {
    // The first free movement in a frame discards the older sum, then the movements of all free
    // pointers add up: (3, 0) and (2, 1) give (5, 1).
    if (freeDragFrame_ != frame_) freeDrag_ = Vec2(0);
    freeDragFrame_ = frame_;
    freeDrag_ += delta;
  }
}

void UiSystem::pointerUp(int pointer, Vec2 position) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  const Vec2 delta = position - p.position;
  p.position = position;
  // Erased before any handler runs, so the pointer already counts as up there and a nested
  // pointerUp for it does nothing.
  pointers_.erase(it);
  GameObject* t = p.target.get();
  if (!t || !t->activeInHierarchy()) return;
  const auto nodes = layout();
  const int ti = indexOf(nodes, *t);
  if (ti < 0) {  // moved off every canvas while held: still let go, but no click
    UiNode lone;
    lone.object = t;
    deliver(*t, lone, pointer, p, delta, &PointerReceiver::onPointerUp);
    return;
  }
  // What is under the finger is decided before the release can change the screen.
  const int hit = topHit(nodes, position);
  // A click needs the release to resolve to the receiver that took the press, however far the
  // finger wandered in between. Sliding off a button and lifting gives an up without a click.
  const bool click = hit >= 0 && receiverOf(nodes, hit) == ti && nodes[ti].group.interactable;
  deliver(*t, nodes[ti], pointer, p, delta, &PointerReceiver::onPointerUp);
  // The up handler may have deactivated the object, so that is asked again, while the placement
  // stays the one from before the release.
  if (click && t->activeInHierarchy()) deliver(*t, nodes[ti], pointer, p, Vec2(0), &PointerReceiver::onPointerClick);
}

void UiSystem::cancelAllPointers() {
  // Both records are emptied before the handlers run, so a later release() of a driver-held widget
  // answers that it is not held.
  const auto held = pointers_;
  pointers_.clear();
  driverHolds_.clear();
  for (const auto& [id, p] : held) letGo(id, p);
}

void UiSystem::cancelPointer(int pointer) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  const Pointer p = it->second;
  pointers_.erase(it);
  letGo(pointer, p);
}

// Reports no movement and never a click; a target that cannot be placed any more hears nothing.
void UiSystem::letGo(int id, const Pointer& p) {
  GameObject* t = p.target.get();
  if (!t) return;
  if (auto node = UiLayout::locate(*t, screen_)) deliver(*t, *node, id, p, Vec2(0), &PointerReceiver::onPointerUp);
}

void UiSystem::keyDown(std::string_view key) {
  if (!heldKeys_.insert(lowerCase(key)).second) return;  // keyboard repeat
  World::Pass pass(engine_.world());
  // Works on a copy, since a handler may create or destroy components; that is also why each one's
  // state is checked just before its call.
  const std::vector<Component*> comps = engine_.world().components();
  for (Component* c : comps)
    if (auto* r = dynamic_cast<KeyReceiver*>(c); r && !c->destroyed() && c->isActiveAndEnabled())
      r->onKey(*this, key, true);
}

void UiSystem::keyUp(std::string_view key) {
  // An up for a key that is not held is dropped, so receivers do not hear it twice.
  if (!heldKeys_.erase(lowerCase(key))) return;
  World::Pass pass(engine_.world());
  const std::vector<Component*> comps = engine_.world().components();
  for (Component* c : comps)
    if (auto* r = dynamic_cast<KeyReceiver*>(c); r && !c->destroyed() && c->isActiveAndEnabled())
      r->onKey(*this, key, false);
}

bool UiSystem::isKeyHeld(std::string_view key) const { return heldKeys_.count(lowerCase(key)) > 0; }

void UiSystem::releaseAllKeys() {
  // A copy, because keyUp() erases from heldKeys_ while this loop runs.
  const auto held = heldKeys_;
  for (const std::string& k : held) keyUp(k);
}

// The tests run from the most basic obstacle to the most specific, and the first that fails names
// the reason. `centre` is written only on success; `nodes` is scratch space the caller lends.
std::string UiSystem::reach(const GameObject& widget, std::vector<UiNode>& nodes, Vec2* centre) const {
  if (widget.destroyed()) return "the widget is destroyed";
  const std::string name = widget.path();
  if (!widget.activeInHierarchy()) return name + " is inactive";
  UiLayout::build(engine_.world(), screen_, nodes);
  const int wi = indexOf(nodes, widget);
  if (wi < 0) return name + " is not on a running canvas";
  const int ri = receiverOf(nodes, wi);
  if (ri < 0) return "nothing on " + name + " reacts to touches";
  const GroupState& g = nodes[wi].group;
  if (!g.blocksRaycasts) return name + " refuses touches (panel group on " + g.refusingTouches->path() + ")";
  if (!g.interactable) return name + " is not interactable (panel group on " + g.notInteractable->path() + ")";
  if (!anyAccepts(*nodes[ri].object)) return name + " is not interactable";
  const ScreenRect& r = nodes[wi].rect;
  if (r.empty()) return name + " has no area on screen";
  const Vec2 c = r.center();
  if (!ScreenRect{0, 0, screen_.x, screen_.y}.contains(c)) return name + " is off screen";
  const int hit = topHit(nodes, c);
  if (hit < 0) return name + " does not catch touches at its centre";
  // Receivers are compared, not the nodes hit, so a button's own label over its centre does not
  // count as covering it.
  if (receiverOf(nodes, hit) != ri) return name + " is covered by " + nodes[hit].object->path();
  if (centre) *centre = c;
  return {};
}

std::string UiSystem::checkReachable(const GameObject& widget) const {
  std::vector<UiNode> nodes;
  return reach(widget, nodes, nullptr);
}

std::string UiSystem::pressAt(GameObject& widget, int pointer) {
  std::vector<UiNode> nodes;
  Vec2 centre;
  if (std::string why = reach(widget, nodes, &centre); !why.empty()) return why;
  pointerDown(pointer, centre);
  return {};
}

// Lifts where the pointer last was, not where the widget is now, so a widget that has moved away
// gets no click. An id that is not down is ignored.
void UiSystem::lift(int pointer) {
  auto it = pointers_.find(pointer);
  if (it != pointers_.end()) pointerUp(pointer, it->second.position);
}

std::string UiSystem::tap(GameObject& widget) {
  const int pointer = syntheticPointer();
  if (std::string why = pressAt(widget, pointer); !why.empty()) return why;
  lift(pointer);
  return {};
}

std::string UiSystem::press(GameObject& widget) {
  // A second press would put another finger on the widget, and release() finds only one entry per
  // widget.
  for (const auto& [held, id] : driverHolds_)
    if (held.get() == &widget) return widget.path() + " is already held";
  const int pointer = syntheticPointer();
  if (std::string why = pressAt(widget, pointer); !why.empty()) return why;
  driverHolds_.push_back({&widget, pointer});
  return {};
}

std::string UiSystem::release(GameObject& widget) {
  auto it = std::find_if(driverHolds_.begin(), driverHolds_.end(), [&](auto& h) { return h.first.get() == &widget; });
  if (it == driverHolds_.end()) return widget.path() + " is not held";
  const int pointer = it->second;
  // The entry goes before the lift, so a handler may press the widget again. If the pointer was
  // already cancelled, the lift does nothing and the release still succeeds.
  driverHolds_.erase(it);
  lift(pointer);
  return {};
}

std::vector<DrawItem> UiSystem::buildDrawList() const {
  std::vector<DrawItem> out;
  buildDrawList(out);
  return out;
}

void UiSystem::buildDrawList(std::vector<DrawItem>& out) const {
  out.clear();
  for (const UiNode& n : layout()) {
    const float alpha = n.group.alpha;
    if (alpha <= 0) continue;
    for (const auto& c : n.object->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(c.get())) {
        DrawItem item;
        item.color = image->drawColor();
        item.color.a *= alpha;
        // Skips this component only; others on the same object may still draw.
        if (item.color.a <= 0) continue;
        item.sprite = image->activeSprite();
        item.kind = item.sprite.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Image;
        if (const Sprite* picture = image->activePicture()) {
          const auto w = static_cast<float>(picture->texture->width());
          const auto h = static_cast<float>(picture->texture->height());
          item.kind = DrawItem::Kind::Image;
          item.texture = picture->texture;
          // Pixels become fractions of the texture: x 32 and width 64 in a texture 128 wide give
          // 0.25 and 0.5.
          item.textureRect = {picture->rect.x / w, picture->rect.y / h, picture->rect.width / w,
                              picture->rect.height / h};
        }
        item.rect = n.rect;
        item.fill = image->fill();
        item.rotation = image->rotation();
        item.source = image;
        out.push_back(std::move(item));
      } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
        if (text->text().empty()) continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.color = text->color();
        item.color.a *= alpha;
        if (item.color.a <= 0) continue;
        item.rect = n.rect;
        item.text = text->text();
        // Font sizes are in canvas units, so size 20 at a vertical scale of 1.5 is drawn at 30
        // pixels.
        item.fontSize = static_cast<float>(text->fontSize()) * n.scale.y;
        item.alignment = text->alignment();
        item.bold = text->bold();
        item.source = text;
        out.push_back(std::move(item));
      } else if (const auto* extra = dynamic_cast<const DrawContributor*>(c.get())) {
        // Contributors append their own items and are handed the group's alpha to apply
        // themselves.
        extra->appendDraw(out, n.rect, n.scale, alpha);
      }
    }
  }
}

// Advancing the count is what makes freeDragDelta() return zero again, with no reset of the sum.
void UiSystem::endFrame(Engine&) { ++frame_; }

void UiSystem::sceneUnloaded(Engine&) {
  // Drops holds whose widget is gone, since release() could no longer match them.
  std::erase_if(driverHolds_, [](const auto& h) { return !h.first; });
}

}  // namespace platform::ui
