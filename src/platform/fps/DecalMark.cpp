#include "platform/fps/DecalMark.h"

#include "platform/fps/PooledSpawner.h"

namespace platform::fps {

void DecalMark::place(const Vec3& point, const Vec3& normal, GameObject* surface) {
  // A hair off the surface, so the mark never sinks into it.
  transform().setParent(nullptr);
  transform().setPositionAndRotation(point + normal * 0.01f, math::lookRotation(-normal));
  stuckTo = surface;
  if (surface) transform().setParent(&surface->transform());
  placedAt = engine().time().time;
}

void DecalMark::update() {
  if (engine().time().time < placedAt + markDuration) return;
  if (auto* spawner = PooledSpawner::of(engine())) spawner->release(&gameObject());
  else engine().destroy(&gameObject());
}

}  // namespace platform::fps
