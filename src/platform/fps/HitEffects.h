#pragma once
// What a bullet leaves behind: an impact puff and sound where it lands (flesh or surface),
// an alert to every damage relay within alertRadius of the impact (soldiers hear bullets
// land near them), pooled bullet marks on surfaces, and tracers streaking from the gun.
// Everything visible comes from the PooledSpawner; a pool index of 0 leaves it out.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform::fps {

class HitEffects : public Component {
 public:
  float alertRadius = 10;
  int impactPoolIndex = 0;       // dust puff on surfaces
  int fleshImpactPoolIndex = 0;  // blood puff
  int markPoolIndex = 0;         // DecalMark
  int meleeMarkPoolIndex = 0;    // a scratch instead of a hole; 0 uses markPoolIndex
  int tracerPoolIndex = 0;
  float tracerSpeed = 250;       // m/s
  float tracerRange = 120;       // m
  std::string impactSound = "impact";
  std::string fleshSound = "bullet_hit";
  std::string meleeSound = "block";

  int impacts = 0;  // counters for the HUD and tests
  int marks = 0;
  int tracers = 0;

  void ImpactEffects(Collider* hitCollider, const Vec3& hitPoint, bool NpcAttack, bool melee, const Vec3& hitNormal);
  void BulletMarks(const physics::Hit& hit, bool melee);
  void BulletTracers(const Vec3& start, const Vec3& direction, bool isPlayer);

  void update() override;

  // The scene's pooled spawner, looked up once and kept while it lives.
  PooledSpawner* spawner();

  static void describe(TypeBuilder<HitEffects>& t);

 private:
  struct Tracer {
    Ref<GameObject> object;
    Vec3 velocity;
    float travelled;
  };
  std::vector<Tracer> flying_;
  Ref<PooledSpawner> spawner_;
};

}  // namespace platform::fps
