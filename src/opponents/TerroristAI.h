#pragma once
// One enemy soldier: stands or patrols until alerted, then fights from its patrol points or
// closes in on the player, shooting along a line of sight. It dies once, reports the kill
// and is removed 2 s later; it stands down when the match is decided.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsSystem.h"

class SoundController;

class TerroristAI : public platform::Component {
 public:
  enum class StartBehave : int { IDLE = 0, WALKER = 1 };
  enum class AlertBehave : int { WAYPOINTS = 0, FOLLOWER = 1 };

  platform::Ref<platform::NavMeshAgent> agent;
  platform::Ref<platform::GameObject> model;
  platform::Ref<platform::GameObject> muzzle;
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::GameObject> wayPoints;
  std::vector<platform::Ref<platform::GameObject>> totalWaypoints;
  std::vector<platform::Vec3> _totalWaypoints;
  bool CanFreez = false;
  StartBehave _StartBehave = StartBehave::IDLE;
  AlertBehave _AlertBehave = AlertBehave::WAYPOINTS;
  bool isAlerted = false;
  bool canAlertOther = false;
  float StayTime = 5;
  float ShootingDistance = 5;
  float ShootTime = 3;
  float FireRate = 0.3f;
  float _fireRateCounter = 0;
  float Health = 100;
  bool isDead = false;
  platform::Ref<platform::GameObject> PlayerTarget;
  float StateID = 0;
  float speedOfchange = 2;
  float walkSpeed = 1.5f;
  float runSpeed = 3.5f;
  platform::Ref<platform::GameObject> bottle;
  platform::Ref<platform::GameObject> Bottlechunks;
  int deadCount = 0;
  platform::Ref<SoundController> soundController;
  float PlayerDamageApply = 3.5f;
  bool CanFire = false;
  std::optional<platform::physics::Hit> OnHit;
  std::string FireSound;
  std::vector<std::string> AlertDialogues;
  platform::Ref<platform::audio::AudioSource> Audios;
  bool isRandom = false;
  int indexOfPosition = 0;
  float shootTimer = 0;
  float stayTimer = 0;
  std::string hit;
  platform::Vec3 tempPose{0};

  void start() override;
  void update() override;

  void setAlert();
  bool getAlert() const { return isAlerted; }
  bool canAlertOthers() const { return canAlertOther; }
  void setFreez(bool value) { CanFreez = value; }
  void ApplyDamage(float _dmg, const platform::Vec3& _dir, const std::string& _hittedOn);
  void OnDead(const platform::Vec3& dir);
  platform::Vec3 getRandomPoint(float radius);
  void doIdle();
  void doWalk();
  void doRun();
  void doShoot(bool canShoot);
  void doReload() {}

  // What a soldier firing from `from` at `aim` sees: the first collider on the 100 m line
  // towards it.
  static std::optional<platform::physics::Hit> lineOfSight(const platform::physics::PhysicsSystem& physics,
                                                          const platform::Vec3& from, const platform::Vec3& aim);

  static void describe(platform::TypeBuilder<TerroristAI>& t);

 private:
  float dt() const;
  void fire();
  void setDestination(const platform::Vec3& target);
  bool destinationDiffers(const platform::Vec3& point) const;
  void stopAgent();
  void moveAgent(float speed);
  void blendState(float target);
  void turnModelTowards(const platform::Vec3& direction);
  void nextPatrolPoint();
  bool takePlayerTarget();
  void applyDamageOp(float dmg) { ApplyDamage(dmg, platform::Vec3(0), "Untagged"); }
  platform::Ref<platform::GameObject> lastSeen_;  // what OnHit's collider belongs to, kept safely
};

template <>
struct platform::EnumNames<TerroristAI::StartBehave> {
  static constexpr std::array<std::pair<const char*, int>, 2> values{{{"IDLE", 0}, {"WALKER", 1}}};
};

template <>
struct platform::EnumNames<TerroristAI::AlertBehave> {
  static constexpr std::array<std::pair<const char*, int>, 2> values{{{"WAYPOINTS", 0}, {"FOLLOWER", 1}}};
};
