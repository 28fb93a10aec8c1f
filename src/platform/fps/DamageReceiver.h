#pragma once
// What the framework's weapons and blasts call on a game's damage relay (the component that
// forwards hits on a body part to the character it belongs to). A relay is found by its
// registry type name "Damage"; deriving it from DamageReceiver lets hits reach it directly,
// and its "setAlerted" operation is called by name for impacts and detonations nearby.
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::fps {

class DamageReceiver {
 public:
  virtual ~DamageReceiver() = default;
  virtual void ApplyDamage(float dmg, Vec3 dir) = 0;
};

class DamageRelays {
 public:
  static constexpr std::string_view kTypeName = "Damage";

  // The relay component on the object, or null.
  static Component* relayOn(const GameObject& object);
  // Hits the relay on the object, if any: through DamageReceiver, else through an
  // "ApplyDamage" operation that takes the amount. True when a relay took it.
  static bool applyDamage(GameObject& object, float damage, const Vec3& direction);
  // Every relay on a collider within `radius` of `point` gets "setAlerted", once per object.
  static int alertWithin(Engine& engine, const Vec3& point, float radius);
  // The objects with a relay among the colliders within `radius`, each once.
  static std::vector<GameObject*> within(Engine& engine, const Vec3& point, float radius);
};

}  // namespace platform::fps
