/*
 * Hands out reusable objects from one pool per entry in pools. SpawnPooledObject first clears
 * stale references, then takes an idle object, makes a new one or recalls the oldest, and release
 * switches an object off and parks it under the spawner. Each pool keeps what it has made in
 * objects and the order of use in spawnOrder; release leaves spawnOrder alone, and the next spawn
 * tidies it.
 */
#include "platform/fps/PooledSpawner.h"

#include <algorithm>

namespace platform::fps {

PooledSpawner::Pool& PooledSpawner::pool(int index) {
  // Grows to match pools on demand, so entries may be added while running. The caller must have
  // checked the index, and growth invalidates Pool references taken earlier.
  if (state_.size() < pools.size()) state_.resize(pools.size());
  return state_[index];
}

GameObject* PooledSpawner::SpawnPooledObject(int index, const Vec3& position, const Quat& rotation) {
  if (index < 0 || index >= static_cast<int>(pools.size()) || !pools[index].prefab) {
    engine().log().warn("PooledSpawner: no pool " + std::to_string(index));
    return nullptr;
  }
  Pool& p = pool(index);
  // Destroyed objects must go first, or they would count against the pool's size.
  std::erase_if(p.objects, [](const Ref<GameObject>& o) { return !o; });
  // Drops released objects, so the front is the oldest one still out.
  std::erase_if(p.spawnOrder, [](const Ref<GameObject>& o) { return !o || !o->activeSelf(); });

  GameObject* object = nullptr;
  for (const auto& o : p.objects)
    if (!o->activeSelf()) {
      object = o.get();
      break;
    }
  // A size of 0 or less still allows one object.
  if (!object && static_cast<int>(p.objects.size()) < std::max(1, pools[index].size)) {
    object = engine().instantiate(pools[index].prefab, position, rotation);
    p.objects.push_back(object);
  }
  if (!object) {
    // Every object is out: the oldest one comes back first.
    object = p.spawnOrder.front().get();
    p.spawnOrder.pop_front();
    object->setActive(false);
  }
  object->transform().setParent(nullptr);
  // Placed before it is switched on, so it does not become active at its old spot.
  object->transform().setPositionAndRotation(position, rotation);
  object->setActive(true);
  p.spawnOrder.push_back(object);
  return object;
}

void PooledSpawner::release(GameObject* object) {
  if (!object) return;
  for (Pool& p : state_)
    for (const auto& o : p.objects)
      if (o.get() == object) {
        object->setActive(false);
        object->transform().setParent(&transform());
        return;
      }
  engine().destroy(object);
}

int PooledSpawner::activeCount(int index) const {
  // Pool state is created by the first spawn, so a valid index can still be beyond state_; that
  // means 0 objects.
  if (index < 0 || index >= static_cast<int>(state_.size())) return 0;
  return static_cast<int>(std::count_if(state_[index].objects.begin(), state_[index].objects.end(),
                                        [](const Ref<GameObject>& o) { return o && o->activeSelf(); }));
}

int PooledSpawner::createdCount(int index) const {
  if (index < 0 || index >= static_cast<int>(state_.size())) return 0;
  return static_cast<int>(std::count_if(state_[index].objects.begin(), state_[index].objects.end(),
                                        [](const Ref<GameObject>& o) { return static_cast<bool>(o); }));
}

void PooledSpawner::onDestroy() {
  // Pooled objects out in the scene would outlive their pool; they go with it.
  for (Pool& p : state_)
    for (const auto& o : p.objects)
      if (o) engine().destroy(o.get());
}

}  // namespace platform::fps
