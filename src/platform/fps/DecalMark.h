#pragma once
// A bullet mark: a pooled flat object pressed onto the struck surface and carried along by
// what it sticks to; it goes back to its pool after a while, or goes with a destroyed surface.
#include "platform/engine/Engine.h"

namespace platform::fps {

class DecalMark : public Component {
 public:
  float markDuration = 10;  // seconds on the surface
  int poolIndex = 0;
  double placedAt = 0;
  Ref<GameObject> stuckTo;

  // Places the mark at `point` facing out of the surface along `normal`, stuck to `surface`.
  void place(const Vec3& point, const Vec3& normal, GameObject* surface);
  void update() override;

  static void describe(TypeBuilder<DecalMark>& t) {
    t.field("markDuration", &DecalMark::markDuration).field("poolIndex", &DecalMark::poolIndex);
  }

 private:
};

}  // namespace platform::fps
