#pragma once
// The player's body as the rest of the game sees it: hit points and death, the bullet-time
// feature, the reticle (normal or pick-up) and the links to the other player roles. The game
// hooks the two reports it cares about: health after each hit and reticle changes.
#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/fps/FpsInput.h"

namespace platform::fps {

class LookControl;
class PlayerMotor;

class PlayerCharacter : public Component {
 public:
  float hitPoints = 100;
  float maximumHitPoints = 100;
  bool invulnerable = false;
  bool dead = false;
  bool restarting = false;
  bool zoomed = false;
  bool canBackstab = false;
  bool showAmmo = true;
  double lastHitTime = -1;  // game time of the last shot that damaged something
  // The last damage the body took from somewhere in the world (a soldier's muzzle, a blast):
  // where it came from and when, in game time; -1 before any.
  Vec3 lastDamageSource{0};
  double lastDamageTime = -1;

  // Bullet time: while the input asks for it, the time scale moves towards bulletTimeSpeed.
  bool allowBulletTime = true;
  float bulletTimeSpeed = 0.35f;
  bool bulletTimeActive = false;
  std::string bulletTimeStartSound = "bullet_time_in";
  std::string bulletTimeEndSound = "bullet_time_out";

  // Reticle: looking at a usable item within reach shows the pick-up reticle.
  float reachDistance = 2.5f;
  bool pickUpReticle = false;
  std::string reticleItem;

  Ref<FpsInput> input;
  Ref<PlayerMotor> motor;
  Ref<LookControl> look;
  Ref<audio::AudioSource> soundSource;  // the body's own sounds (its object's source when unset)

  // Hooks.
  std::function<void(float hitPointsLeft)> onHealthReported;
  std::function<void(bool pickUp, const std::string& itemInfo)> onReticleChanged;
  // What the player is looking at, if usable: its description. Set by whoever can cast rays.
  std::function<std::optional<std::string>(const Vec3& from, const Vec3& direction, float reach)> usableProbe;

  void awake() override;
  void start() override;
  void update() override;

  void ApplyDamage(float damage);
  // Damage from a known place, so the HUD can show which side the shot came from.
  void ApplyDamageFrom(float damage, const Vec3& source);
  void UpdateHitTime() { lastHitTime = engine().time().time; }
  void Die();

  static void describe(TypeBuilder<PlayerCharacter>& t);

 private:
  float initialFixedStep_ = 0.02f;
  void updateBulletTime();
  void updateReticle();
};

}  // namespace platform::fps
