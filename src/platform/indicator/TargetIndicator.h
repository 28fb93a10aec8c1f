#pragma once
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::indicator {

// How markers of one indicator type look.
struct IndicatorStyle {
  std::string sprite = "marker_arrow";  // drawn pointing up, turned to face its target; "" a flat rectangle
  Color color{1, 0.2f, 0.15f, 0.9f};
  Vec2 size{34, 34};  // canvas units
  static void describeRecord(RecordFields<IndicatorStyle>& f) {
    f.field("sprite", &IndicatorStyle::sprite).field("color", &IndicatorStyle::color).field("size", &IndicatorStyle::size);
  }
};

// Edge-of-screen markers for tracked targets. Put it on an object under a Canvas; markers
// are created as its children. A target destroyed while tracked loses its marker on the
// next frame.
class TargetIndicator : public Component {
 public:
  float fieldOfView = 60;  // vertical degrees, when the main camera has no Camera of its own
  float edgeMargin = 40;   // canvas units between a marker's centre and the screen edge
  // Per indicator type (0 soldiers, 1 pick-ups, ...); types past the end use the last one.
  std::vector<IndicatorStyle> styles{IndicatorStyle{}, IndicatorStyle{"marker_arrow", {0.3f, 0.9f, 0.3f, 0.9f}, {30, 30}}};
  // Widgets that markers never cover: each listed object and everything drawn under it (its
  // Images and Texts), as laid out this frame. A marker whose edge place would overlap one
  // moves inwards along its own direction until it is clear, so it still points true.
  std::vector<Ref<GameObject>> keepClearOf;
  float clearance = 6;  // canvas units kept between a marker and a widget

  // Tracks `target` with the marker of `indicatorType`; tracking it again changes its type.
  void track(GameObject& target, int indicatorType);
  void untrack(GameObject& target);
  bool isTracking(const GameObject& target) const;
  int trackedCount() const;
  // The marker object of a tracked target (inactive while the target is on screen).
  GameObject* markerOf(const GameObject& target) const;
  std::optional<int> typeOf(const GameObject& target) const;

  // Where a point lies for the camera: nullopt when it is on screen, else the marker's
  // position in canvas units from the screen centre (x right, y down), `margin` inside the
  // edges of a `screen`-sized canvas.
  static std::optional<Vec2> edgePosition(const Vec3& cameraPosition, const Quat& cameraRotation,
                                          float fieldOfView, Vec2 screen, float margin, const Vec3& point);
  // A rectangle in the same canvas units, by its centre and half size.
  struct Area {
    Vec2 centre{0};
    Vec2 half{0};
    bool overlaps(const Area& o) const {
      return std::abs(centre.x - o.centre.x) < half.x + o.half.x && std::abs(centre.y - o.centre.y) < half.y + o.half.y;
    }
  };
  // Where a marker of `half` size goes for the edge place `edge`: the edge place itself, or
  // the first place on the way from it towards the centre that overlaps none of `keepClear`;
  // nullopt when the whole way is covered.
  static std::optional<Vec2> clearPlace(Vec2 edge, Vec2 half, const std::vector<Area>& keepClear);
  // The areas of the keepClearOf widgets, in canvas units from the centre.
  std::vector<Area> keepClearAreas(Vec2 canvas) const;

  void lateUpdate() override;
  void onDestroy() override;

  static void describe(TypeBuilder<TargetIndicator>& t);

 private:
  struct Tracked {
    Ref<GameObject> target;
    Ref<GameObject> marker;
    int type = 0;
  };
  Tracked* find(const GameObject& target);
  const Tracked* find(const GameObject& target) const;
  GameObject* makeMarker(const GameObject& target, int type);
  const IndicatorStyle& style(int type) const;
  Vec2 canvasSize() const;
  float cameraFieldOfView(const GameObject& camera) const;

  std::vector<Tracked> tracked_;
  // The camera component whose field of view was read last, and that field.
  mutable Ref<Component> cameraComponent_;
  mutable const FieldInfo* fovField_ = nullptr;
};

}  // namespace platform::indicator
