#pragma once
// Things a weapon can hurt besides the game's own characters: the body of a framework NPC
// or one of its parts (forwarded to its NpcController while that is enabled), breakable
// props, fruit that falls when hit, explosive objects and mines.
#include "platform/engine/Engine.h"
#include "platform/fps/Blast.h"
#include "platform/fps/NpcController.h"
#include "platform/physics/Collider.h"

namespace platform::fps {

class NpcController;

enum class DamageKind { NpcBody, NpcBodyPart, Breakable, FallingFruit, Explosive, Mine };

class DamageTarget : public Component {
 public:
  DamageKind kind = DamageKind::Breakable;
  float hitPoints = 30;
  float damageMultiplier = 1;    // a body part's share (a head takes more)
  Ref<NpcController> npc;        // found on the object or above it when not set
  float detonationDelay = 0.25f; // explosives: between the hit that sets them off and the blast
  BlastSettings blast;               // explosives and mines
  bool broken = false;
  float lastDamage = 0;
  int hits = 0;

  void awake() override;
  void onCollisionEnter(const Collision& collision) override;

  // NPC kinds: the full hit as a weapon delivers it.
  void ApplyDamage(float amount, const Vec3& direction, const Vec3& attackerPosition, Transform* attacker,
                   bool isPlayer, bool isExplosion, Rigidbody* struckBody = nullptr, float bodyForce = 0);
  // Every kind: just the amount.
  void ApplyDamage(float amount);

  // Its character: the one set, else the nearest NpcController on the object or above it.
  NpcController* controller();
  bool controllerEnabled();

  static void describe(TypeBuilder<DamageTarget>& t);

 private:
  Routine Detonate();
  void applyAmount(float amount) { ApplyDamage(amount); }
};

}  // namespace platform::fps

namespace platform {
template <>
struct EnumNames<fps::DamageKind> {
  static constexpr std::array<std::pair<const char*, int>, 6> values{{{"NpcBody", 0},
                                                                      {"NpcBodyPart", 1},
                                                                      {"Breakable", 2},
                                                                      {"FallingFruit", 3},
                                                                      {"Explosive", 4},
                                                                      {"Mine", 5}}};
};
}  // namespace platform
