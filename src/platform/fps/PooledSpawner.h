#pragma once
// Shared pools of short-lived objects (shells, projectiles, bullet marks, impact puffs):
// spawning takes an idle object of the pool, or makes one while the pool is below its size,
// or else recycles the one spawned longest ago. Spawned objects go back with release().
// One instance serves the scene; entry 0 stays unused because weapons read 0 as "none".
#include <deque>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::fps {

struct PoolEntry {
  Prefab prefab;
  int size = 8;
  static void describeRecord(RecordFields<PoolEntry>& f) { f.field("prefab", &PoolEntry::prefab).field("size", &PoolEntry::size); }
};

class PooledSpawner : public Component {
 public:
  std::vector<PoolEntry> pools;

  // The shared instance of the scene, or null.
  static PooledSpawner* of(Engine& engine) { return engine.world().findObjectOfType<PooledSpawner>(); }

  // An object of pool `index`, active, at the pose and at the root of the scene; null for an
  // unknown or empty entry.
  GameObject* SpawnPooledObject(int index, const Vec3& position, const Quat& rotation);
  // Puts the object back: inactive, under the spawner. Objects of no pool are destroyed.
  void release(GameObject* object);
  // Objects of the pool that are out in the scene.
  int activeCount(int index) const;
  int createdCount(int index) const;

  void onDestroy() override;

  static void describe(TypeBuilder<PooledSpawner>& t) { t.field("pools", &PooledSpawner::pools); }

 private:
  struct Pool {
    std::vector<Ref<GameObject>> objects;
    std::deque<Ref<GameObject>> spawnOrder;  // oldest first
  };
  Pool& pool(int index);
  std::vector<Pool> state_;
};

}  // namespace platform::fps
