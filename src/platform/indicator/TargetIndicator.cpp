/*
 * Keeps one marker per tracked target and places it near the screen edge, towards a target the
 * main camera does not see. The tracking calls only edit tracked_ and create or destroy markers;
 * lateUpdate does the placing. It drops entries whose target is gone, measures the canvas and the
 * widgets to avoid once, then takes each target through edgePosition and clearPlace. Positions
 * pass between these steps in canvas units from the screen centre, y down.
 */
#include "platform/indicator/TargetIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace platform::indicator {

// Looking the target up first keeps one entry per target, which find and untrack rely on. A
// changed type replaces the marker, since its look is set only in makeMarker.
void TargetIndicator::track(GameObject& target, int indicatorType) {
  if (Tracked* t = find(target)) {
    if (t->type != indicatorType) {
      engine().destroy(t->marker.get());
      t->marker = makeMarker(target, indicatorType);
      t->type = indicatorType;
    }
    return;
  }
  tracked_.push_back({&target, makeMarker(target, indicatorType), indicatorType});
}

void TargetIndicator::untrack(GameObject& target) {
  auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.target == &target; });
  if (it == tracked_.end()) return;
  engine().destroy(it->marker.get());
  tracked_.erase(it);
}

bool TargetIndicator::isTracking(const GameObject& target) const { return find(target) != nullptr; }

// Entries whose target was destroyed stay listed until the next lateUpdate, so the size of the
// list could be too high.
int TargetIndicator::trackedCount() const {
  return static_cast<int>(std::count_if(tracked_.begin(), tracked_.end(), [](const Tracked& t) { return bool(t.target); }));
}

GameObject* TargetIndicator::markerOf(const GameObject& target) const {
  const Tracked* t = find(target);
  return t ? t->marker.get() : nullptr;
}

std::optional<int> TargetIndicator::typeOf(const GameObject& target) const {
  const Tracked* t = find(target);
  return t ? std::optional<int>(t->type) : std::nullopt;
}

// The pointer leads into tracked_ and holds only until an entry is added or erased.
TargetIndicator::Tracked* TargetIndicator::find(const GameObject& target) {
  for (Tracked& t : tracked_)
    if (t.target == &target) return &t;
  return nullptr;
}

const TargetIndicator::Tracked* TargetIndicator::find(const GameObject& target) const {
  for (const Tracked& t : tracked_)
    if (t.target == &target) return &t;
  return nullptr;
}

const IndicatorStyle& TargetIndicator::style(int type) const {
  static const IndicatorStyle fallback;
  // Without styles the upper bound below would be -1, under the lower one, which std::clamp does
  // not allow. With two styles, type 5 gives index 1 and type -3 gives index 0.
  if (styles.empty()) return fallback;
  return styles[static_cast<size_t>(std::clamp(type, 0, static_cast<int>(styles.size()) - 1))];
}

GameObject* TargetIndicator::makeMarker(const GameObject& target, int type) {
  const IndicatorStyle& s = style(type);
  GameObject* marker = engine().createObject("Marker " + target.name(), &gameObject());
  // Hidden until the first placement says the target is off screen.
  marker->setActive(false);
  auto* rect = marker->addComponent<ui::UiRect>();
  rect->place({0.5f, 0.5f}, {0, 0}, s.size);
  auto* image = marker->addComponent<ui::Image>();
  image->setSprite(s.sprite);
  image->setColor(s.color);
  image->setRaycastTarget(false);  // markers must never swallow a touch meant for the HUD
  return marker;
}

Vec2 TargetIndicator::canvasSize() const {
  const auto* canvas = gameObject().getComponentInParent<ui::Canvas>();
  const auto* uiSystem = engine().service<ui::UiSystem>();
  if (!canvas) return uiSystem ? uiSystem->screenSize() : Vec2(1280, 720);
  if (!uiSystem) return canvas->referenceResolution();
  const Vec2 screen = uiSystem->screenSize();
  // A 2560x1440 screen at 2 pixels per unit is a 1280x720 canvas.
  const float ppu = canvas->pixelsPerUnit(screen);
  return ppu > 0 ? screen / ppu : canvas->referenceResolution();
}

std::optional<Vec2> TargetIndicator::edgePosition(const Vec3& cameraPosition, const Quat& cameraRotation,
                                                  float fieldOfView, Vec2 screen, float margin, const Vec3& point) {
  // In camera space z runs forward, so at depth z the view reaches tanH * z sideways and tanV * z
  // up and down.
  const Vec3 local = glm::inverse(cameraRotation) * (point - cameraPosition);
  const float tanV = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const float tanH = tanV * (screen.y > 0 ? screen.x / screen.y : 1.0f);
  if (local.z > 0 && std::abs(local.x) <= tanH * local.z && std::abs(local.y) <= tanV * local.z) return std::nullopt;

  // The direction on the screen plane: in front this is where the projection lies; behind
  // the camera the same formula still points the way the player has to turn.
  Vec2 dir(local.x / tanH, local.y / tanV);
  if (glm::length(dir) < 1e-6f) dir = {0, -1};  // straight behind: point down
  // A margin wider than half the canvas would make this negative and throw the marker to the
  // opposite side, so it stops at zero.
  const Vec2 half = glm::max(screen * 0.5f - Vec2(margin), Vec2(0));
  // An axis with almost no movement never reaches its edge, so infinity leaves the choice to the
  // other; the smaller scale is the edge met first. With a 90 degree view, a 1280x720 canvas and
  // margin 40, half is (600, 320); a point at local (0, 5, 1) gives sy = 64 and the place (0,
  // -320), the middle of the top.
  const float sx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : INFINITY;
  const float sy = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : INFINITY;
  const Vec2 onEdge = dir * std::min(sx, sy);
  return Vec2(onEdge.x, -onEdge.y);  // canvas y grows downwards
}

std::optional<Vec2> TargetIndicator::clearPlace(Vec2 edge, Vec2 half, const std::vector<Area>& keepClear) {
  const float length = glm::length(edge);
  const float step = 2.0f;
  // The widget that covered the last place most likely covers the next one too: asking it
  // first settles most places with one test.
  size_t blocker = 0;
  // For an edge place (600, 0), a marker half size of 17 and an area at (590, 0) with half size
  // 40, the two overlap until their centres are 57 apart, so the first clear step is x = 532.
  for (float along = length; along >= 0; along -= step) {
    const Area marker{length > 0 ? edge * (along / length) : edge, half};
    if (blocker < keepClear.size() && marker.overlaps(keepClear[blocker])) continue;
    const auto covering = std::find_if(keepClear.begin(), keepClear.end(), [&](const Area& a) { return marker.overlaps(a); });
    if (covering == keepClear.end()) return marker.centre;
    blocker = static_cast<size_t>(covering - keepClear.begin());
  }
  return std::nullopt;
}

std::vector<TargetIndicator::Area> TargetIndicator::keepClearAreas(Vec2 canvas) const {
  std::vector<Area> out;
  const auto* uiSystem = engine().service<ui::UiSystem>();
  const Vec2 screen = uiSystem ? uiSystem->screenSize() : canvas;
  const Vec2 perUnit = canvas.x > 0 && canvas.y > 0 ? screen / canvas : Vec2(1);
  const auto keep = [&](const GameObject& o, const ui::ScreenRect& rect) {
    if (rect.empty() || !(o.getComponent<ui::Image>() || o.getComponent<ui::Text>())) return;
    const Vec2 size = Vec2(rect.width, rect.height) / perUnit;
    // A layer over most of the screen is a backdrop, not a widget to keep clear of.
    if (size.x * size.y < 0.5f * canvas.x * canvas.y) {
      // With 2 pixels per unit and a 1280x720 canvas, a rectangle centred at pixel (2360, 100)
      // lands at (540, -310).
      const Vec2 centre = rect.center() / perUnit - canvas * 0.5f;
      out.push_back({centre, size * 0.5f + Vec2(clearance)});
    }
  };
  for (const Ref<GameObject>& root : keepClearOf)
    if (const GameObject* r = root.get()) ui::UiLayout::placeTree(*r, screen, keep);
  return out;
}

float TargetIndicator::cameraFieldOfView(const GameObject& camera) const {
  // The camera component lives in the render module; its registered field is enough. The
  // component found is kept while it stays on this camera and enabled.
  Component* found = cameraComponent_.get();
  // The field pointer belongs to the cached component's type, so both are dropped and looked up
  // together. If the search finds nothing, both stay null and the next call searches again.
  if (!found || &found->gameObject() != &camera || found->destroyed() || !found->enabled() || !fovField_) {
    found = nullptr;
    fovField_ = nullptr;
    for (const auto& c : camera.components())
      if (!c->destroyed() && c->enabled() && c->type() && c->type()->is("Camera"))
        if (const FieldInfo* f = c->type()->findField("fieldOfView")) {
          found = c.get();
          fovField_ = f;
          break;
        }
    cameraComponent_ = found;
  }
  if (found)
    if (const json v = fovField_->write(*found); v.is_number()) return v.get<float>();
  return fieldOfView;
}

void TargetIndicator::lateUpdate() {
  // This has to come first: the loop below dereferences t.target without a test.
  std::erase_if(tracked_, [&](const Tracked& t) {
    if (t.target) return false;
    engine().destroy(t.marker.get());
    return true;
  });
  GameObject* camera = engine().world().findWithTag("MainCamera");
  const Vec2 screen = canvasSize();
  const float fov = camera ? cameraFieldOfView(*camera) : fieldOfView;
  const std::vector<Area> keepClear = keepClearAreas(screen);
  for (Tracked& t : tracked_) {
    if (!t.marker) t.marker = makeMarker(*t.target, t.type);
    GameObject& marker = *t.marker;
    if (!camera || !t.target->activeInHierarchy()) {
      marker.setActive(false);
      continue;
    }
    const auto at = edgePosition(camera->transform().position(), camera->transform().rotation(), fov, screen,
                                 edgeMargin, t.target->transform().position());
    const std::optional<Vec2> place = at ? clearPlace(*at, style(t.type).size * 0.5f, keepClear) : std::nullopt;
    marker.setActive(place.has_value());
    if (!place) continue;
    // The rotation below is taken from at rather than place, because clearPlace may end at the
    // centre, where no direction is left. An edge place of (600, 0) gives 90 degrees, (0, -320)
    // gives 0.
    marker.getComponent<ui::UiRect>()->anchoredPosition = *place;
    // The chevron's tip points from the screen centre towards the target.
    marker.getComponent<ui::Image>()->setRotation(glm::degrees(std::atan2(at->x, -at->y)));
  }
}

void TargetIndicator::onDestroy() {
  for (Tracked& t : tracked_) engine().destroy(t.marker.get());
  tracked_.clear();
}

void TargetIndicator::describe(TypeBuilder<TargetIndicator>& t) {
  // The range repeats the clamp in edgePosition, which also covers values read from a camera.
  t.field("fieldOfView", &TargetIndicator::fieldOfView, Range{1, 179}).field("edgeMargin", &TargetIndicator::edgeMargin);
  t.field("styles", &TargetIndicator::styles).field("keepClearOf", &TargetIndicator::keepClearOf);
  t.field("clearance", &TargetIndicator::clearance);
  t.property<int>("trackedCount", [](const TargetIndicator& i) { return i.trackedCount(); },
                  [](TargetIndicator&, int) { throw FieldError("trackedCount is read-only"); });
}

}  // namespace platform::indicator
