/*
 * Runs a soldier as a chain of cases in update(). After firing, the first that applies ends the
 * frame: match over, dead, frozen, unalerted, no target, and last one of two fighting styles.
 * These branches set CanFire and StateID, but fire() and the animator read them earlier in
 * update(), so a choice takes effect one frame later. Hits and alerts arrive through ApplyDamage()
 * and setAlert(), which change the state that the next update() acts on. An agent speed of 0 is
 * the mark of a stopped soldier that stopAgent() and moveAgent() share.
 */
#include "opponents/TerroristAI.h"

#include "core/GameManager.h"
#include "core/Store.h"
#include "frontend/SoundController.h"
#include "platform/engine/Counts.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/indicator/TargetIndicator.h"
#include "platform/nav/NavigationSystem.h"

using namespace platform;

namespace {
// Destinations come back snapped onto the mesh, so "the same point" allows for that.
constexpr float kSamePoint = 0.25f;
// Within this remaining distance a soldier counts as arrived at its patrol point or spot.
constexpr float kArrived = 7;
}  // namespace

float TerroristAI::dt() const { return engine().time().deltaTime; }

void TerroristAI::start() {
  // 1. Patrol points are read once; moving them later changes nothing.
  totalWaypoints.clear();
  if (wayPoints)
    for (Transform* child : wayPoints->transform().children()) totalWaypoints.push_back(&child->gameObject());
  // Without child points, positions already held in _totalWaypoints stay in use, although the
  // object list was emptied above.
  if (!totalWaypoints.empty()) {
    _totalWaypoints.clear();
    for (auto& p : totalWaypoints) _totalWaypoints.push_back(p->transform().position());
  }
  // 2.
  soundController = engine().world().findObjectOfType<SoundController>();
  // Must be fetched before the alert below, because setAlert() speaks its line through Audios.
  Audios = gameObject().getComponent<audio::AudioSource>();
  // 3.
  if (canAlertOther) setAlert();
  // 4.
  if (auto* indicator = engine().world().findObjectOfType<indicator::TargetIndicator>())
    indicator->track(gameObject(), 0);
}

bool TerroristAI::takePlayerTarget() {
  auto* player = engine().world().findObjectOfType<fps::PlayerCharacter>();
  if (!player) return false;
  PlayerTarget = &player->gameObject();
  return true;
}

void TerroristAI::setAlert() {
  // 1.
  if (isAlerted) return;
  // 2.
  if (Audios && !AlertDialogues.empty())
    Audios->playOneShot(AlertDialogues[engine().random().range(0, static_cast<int>(AlertDialogues.size()))]);
  // 3.
  isAlerted = true;
  // 4.
  if (!PlayerTarget && takePlayerTarget() && _AlertBehave == AlertBehave::FOLLOWER) {
    // Only a follower sets off at once; a soldier that holds patrol points takes the target but
    // keeps its destination. If no player exists yet, update() searches again.
    tempPose = getRandomPoint(5);
    setDestination(tempPose);
  }
}

// Picks a spot within the radius of the player, or of the soldier itself while it has no target.
// The random offset also has a height, so the wish may hang in the air; sampling pulls it onto
// walkable mesh. Without a navigation system the raw wish is returned.
Vec3 TerroristAI::getRandomPoint(float radius) {
  const Vec3 around = PlayerTarget ? PlayerTarget->transform().position() : transform().position();
  const Vec3 wish = around + engine().random().insideUnitSphere() * radius;
  auto* nav = NavigationSystem::of(engine());
  if (!nav) return wish;
  // Nothing walkable nearby: the player's own spot is the best guess that is never absurd.
  auto onMesh = nav->samplePosition(wish, radius, nav::areaBit(nav::kWalkableArea));
  return onMesh ? onMesh->position : around;
}

bool TerroristAI::destinationDiffers(const Vec3& point) const {
  return !agent || glm::distance(agent->destination(), point) > kSamePoint;
}

void TerroristAI::setDestination(const Vec3& target) {
  if (!agent) return;
  agent->SetDestination(target);
  // The agent may have kept an older goal (a path still being planned); insist once.
  if (destinationDiffers(target)) agent->SetDestination(target);
}

// Climbs gradually but drops at once, since the target is also the upper limit. With a step of
// 0.1, going from 0 to 2 gives 0.2, while going from 3 to 1 gives 2.8, which is cut to 1. The
// targets are 0 idle, 1 walk, 2 run and 3 shoot.
void TerroristAI::blendState(float target) {
  StateID = std::clamp(math::lerp(StateID, target, dt() * speedOfchange), 0.0f, target);
}

void TerroristAI::stopAgent() {
  // A speed of 0 means the stop was already done, so calling this every frame costs nothing.
  if (!agent || agent->speed == 0) return;
  agent->speed = 0;
  agent->acceleration = 100;
  agent->Stop();
  agent->setVelocity(Vec3(0));
}

void TerroristAI::moveAgent(float speed) {
  // Resume() runs only when the speed changes. After stopAgent() the speed is 0, so the next walk
  // or run with a nonzero speed gets past this check and restarts the agent.
  if (!agent || agent->speed == speed) return;
  agent->speed = speed;
  agent->acceleration = 8;
  agent->Resume();
}

void TerroristAI::turnModelTowards(const Vec3& direction) {
  // A direction of almost no length has no heading to look along, as when the agent wants no
  // movement; the model then keeps its rotation.
  if (!model || glm::length(direction) < 1e-4f) return;
  Transform& m = model->transform();
  // Covers a share of the remaining turn each frame: with speedOfchange 2 and a frame of 0.02 s,
  // that is 0.08 of it.
  m.setRotation(math::slerp(m.rotation(), math::lookRotation(direction), dt() * speedOfchange * 2));
}

void TerroristAI::doIdle() {
  blendState(0);
  stopAgent();
}

void TerroristAI::doWalk() {
  blendState(1);
  moveAgent(walkSpeed);
  if (agent) turnModelTowards(agent->desiredVelocity());
}

void TerroristAI::doRun() {
  blendState(2);
  moveAgent(runSpeed);
  if (agent) turnModelTowards(agent->desiredVelocity());
}

// Only gives permission and takes up the pose; the shots come from fire(). With false it withdraws
// the permission and leaves pose and movement alone.
void TerroristAI::doShoot(bool canShoot) {
  CanFire = canShoot;
  if (!canShoot) return;
  blendState(3);
  stopAgent();
  if (PlayerTarget) {
    Vec3 toPlayer = PlayerTarget->transform().position() - transform().position();
    // The height difference is dropped so that the model stays upright when the player stands
    // higher or lower.
    toPlayer.y = 0;
    turnModelTowards(toPlayer);
  }
}

void TerroristAI::fire() {
  // A corpse in the middle of its shooting spell does not keep firing.
  if (!CanFire || CanFreez || isDead || !muzzle || !PlayerTarget) return;
  const Vec3 from = muzzle->transform().position();
  const Vec3 aim = PlayerTarget->transform().position() + Vec3(0, 0.5f, 0);
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics || glm::length(aim - from) < 1e-4f) return;
  OnHit = lineOfSight(*physics, from, aim);
  lastSeen_ = OnHit ? &OnHit->collider->gameObject() : nullptr;
  // Anything else in the way holds the shot back. The counter is not reset, so time gathered
  // before the view was blocked still counts afterwards.
  if (!OnHit || !OnHit->collider->gameObject().compareTag("Player")) return;
  _fireRateCounter += dt();
  // FireRate is the seconds between shots, not shots per second. At 0.3 with frames of 0.04 s, the
  // eighth frame reaches 0.32 and fires; the excess 0.02 is dropped.
  if (_fireRateCounter >= FireRate) {
    _fireRateCounter = 0;
    if (Audios && !FireSound.empty()) Audios->playOneShot(FireSound);
    // The muzzle object is switched on in the frame of the shot and off again in the next frame
    // that only counts.
    muzzle->setActive(true);
    auto* player = PlayerTarget->getComponent<fps::PlayerCharacter>();
    // PlayerTarget can also be set as a field, to an object that lacks the character component;
    // the collider that was hit then leads to it.
    if (!player) player = OnHit->collider->gameObject().getComponentInParent<fps::PlayerCharacter>();
    if (player) player->ApplyDamageFrom(PlayerDamageApply, from);
  } else {
    muzzle->setActive(false);
  }
}

std::optional<physics::Hit> TerroristAI::lineOfSight(const physics::PhysicsSystem& physics, const Vec3& from,
                                                    const Vec3& aim) {
  // The answer is the first thing on a 100 m line towards the aim point. That is nearly
  // always the player or something in front of him, so a line just past the aim point finds
  // the same first hit for a fraction of the cost; only a line that misses him goes on.
  constexpr float kRange = 100;
  constexpr float kPastTheAim = 1;  // the aim point lies inside the player's capsule
  // The two points must lie apart, because a zero vector cannot be normalized; fire() checks this
  // before calling.
  const Vec3 direction = glm::normalize(aim - from);
  // An aim point 10 m away is tried with an 11 m line first; from 99 m on, the full line is cast
  // straight away.
  const float reach = glm::length(aim - from) + kPastTheAim;
  if (reach >= kRange) return physics.raycast(from, direction, kRange);
  if (auto hit = physics.raycast(from, direction, reach)) return hit;
  return physics.raycast(from, direction, kRange);
}

void TerroristAI::nextPatrolPoint() {
  if (_totalWaypoints.empty()) return;
  const int count = static_cast<int>(_totalWaypoints.size());
  const int next = isRandom ? engine().random().range(0, count) : counts::nextIndex(indexOfPosition, count);
  // A random draw may repeat the current point; the soldier then stays for another spell without
  // planning a path.
  if (next == indexOfPosition) return;
  indexOfPosition = next;
  setDestination(_totalWaypoints[static_cast<size_t>(indexOfPosition)]);
}

void TerroristAI::update() {
  // 1. Firing.
  fire();

  // 2. Match over: stand where you are.
  using Vennik::GameManager;
  using Vennik::GameState;
  if (GameManager::instance &&
      (GameManager::instance->gameState == GameState::Completed || GameManager::instance->gameState == GameState::Failed)) {
    isAlerted = true;
    // Withdrawn here so that fire(), which runs before this check, does not shoot in the next
    // frame.
    CanFire = false;
    doIdle();
    // Planning a path to where it already heads every frame would only cost time.
    if (destinationDiffers(transform().position())) setDestination(transform().position());
    return;
  }

  // 3.
  if (isDead) return;

  // 4. Hit freeze.
  const bool hitReactionEnding =
      animator && !hit.empty() && animator->currentStateName(0) == hit && animator->normalizedTime(0) > 0.9f;
  // The state is recognised by the name that ApplyDamage() left in hit. While this holds, the
  // patrol and shooting timers stand still, and the walk or run that follows restarts the agent.
  if (hitReactionEnding || CanFreez) {
    stopAgent();
    return;
  }

  // 5.
  if (animator) animator->SetFloat("State_ID", StateID);

  // 6. Unalerted.
  if (!isAlerted) {
    if (_StartBehave == StartBehave::WALKER && !_totalWaypoints.empty()) {
      // At 7 or more from the point the soldier keeps walking; nearer than that it idles and the
      // stay timer runs. With StayTime 5 it moves on after 5 s of standing.
      if (agent && agent->remainingDistance() >= kArrived) {
        doWalk();
        return;
      }
      stayTimer += dt();
      if (stayTimer >= StayTime) {
        stayTimer = 0;
        nextPatrolPoint();
      }
    }
    doIdle();
    return;
  }

  // 7. Alerted with nobody to fight yet.
  if (!PlayerTarget) {
    // Reached when no player existed at the time of the alert, or when isAlerted was set as a
    // field and setAlert() never did its work.
    if (takePlayerTarget()) {
      tempPose = getRandomPoint(5);
      setDestination(tempPose);
    } else {
      doIdle();
      return;
    }
  }

  const float remaining = agent ? agent->remainingDistance() : 0;
  // 8. Hold the patrol points.
  if (_AlertBehave == AlertBehave::WAYPOINTS) {
    if (remaining >= kArrived) {
      doRun();
      CanFire = false;
      return;
    }
    shootTimer += dt();
    // With ShootTime 3 and frames of 0.5 s, five frames shoot and the sixth reaches 3 and moves
    // on. The timer is reset only there, so an interrupted spell resumes where it stopped.
    if (shootTimer < ShootTime) {
      doShoot(true);
    } else {
      shootTimer = 0;
      nextPatrolPoint();
    }
    return;
  }

  // 9. Close in on the player.
  const Vec3 playerPosition = PlayerTarget->transform().position();
  // The distance includes height, so a player on a floor above can be out of range although he is
  // close on the map.
  if (glm::distance(playerPosition, transform().position()) >= ShootingDistance) {
    doRun();
    CanFire = false;
    // The path is planned again only once the player has moved more than 0.25 from the current
    // goal.
    if (destinationDiffers(playerPosition)) setDestination(playerPosition);
  } else if (remaining >= kArrived) {
    doRun();
    CanFire = false;
    // After a chase the goal is still the player's position and not tempPose, so a fresh spot near
    // him is drawn once; afterwards the two match and the run goes on.
    if (destinationDiffers(tempPose)) {
      tempPose = getRandomPoint(5);
      setDestination(tempPose);
    }
  } else {
    shootTimer += dt();
    if (shootTimer < ShootTime) {
      doShoot(true);
    } else {
      shootTimer = 0;
      tempPose = getRandomPoint(5);
      setDestination(tempPose);
    }
  }
}

void TerroristAI::ApplyDamage(float _dmg, const Vec3& _dir, const std::string& _hittedOn) {
  // 1.
  if (isDead) return;
  // 2. Only the hit that takes the health to 0 or below counts the kill.
  Health -= _dmg;
  if (Health <= 0) {
    // A head hit of 120 takes a full 100 to -20 and kills at once; two hits of 50 end at exactly
    // 0, which also kills.
    OnDead(_dir);
    isDead = true;
  }
  // 3.
  if (!isAlerted) setAlert();
  // 4.
  hit = "Hitted_" + std::to_string(engine().random().range(1, 4));
  // The name, "Hitted_1" to "Hitted_3", serves as the trigger here and as the state name that
  // update() compares against.
  if (animator) animator->SetTrigger(hit);
}

// Must run once per soldier, since it counts a kill; ApplyDamage() ensures this by turning hits
// away once isDead is set.
void TerroristAI::OnDead(const Vec3& dir) {
  // 1.
  if (auto* indicator = engine().world().findObjectOfType<indicator::TargetIndicator>())
    indicator->untrack(gameObject());
  // 2.
  if (Vennik::GameManager::instance) Vennik::GameManager::instance->updateTerroristKills();
  // 3.
  if (bottle) bottle->setActive(false);
  if (Bottlechunks) Bottlechunks->setActive(true);
  if (soundController) soundController->BottleSound();
  // 4.
  if (animator) animator->Play("Dead");
  // 5.
  engine().destroy(&gameObject(), 2);
  // 6.
  deadCount = counts::add(deadCount, 1);
  if (engine().service<prefs::Prefs>()) Vennik::Store::of(engine()).set(Vennik::keys::DeadEnimies, deadCount);
}

void TerroristAI::describe(TypeBuilder<TerroristAI>& t) {
  using T = TerroristAI;
  t.field("agent", &T::agent).field("model", &T::model).field("muzzle", &T::muzzle).field("animator", &T::animator);
  t.field("wayPoints", &T::wayPoints).field("totalWaypoints", &T::totalWaypoints);
  t.field("_totalWaypoints", &T::_totalWaypoints).field("CanFreez", &T::CanFreez);
  t.field("_StartBehave", &T::_StartBehave).field("_AlertBehave", &T::_AlertBehave);
  t.field("isAlerted", &T::isAlerted).field("canAlertOther", &T::canAlertOther);
  t.field("StayTime", &T::StayTime).field("ShootingDistance", &T::ShootingDistance).field("ShootTime", &T::ShootTime);
  t.field("FireRate", &T::FireRate).field("_fireRateCounter", &T::_fireRateCounter);
  t.field("Health", &T::Health).field("isDead", &T::isDead).field("PlayerTarget", &T::PlayerTarget);
  t.field("StateID", &T::StateID).field("speedOfchange", &T::speedOfchange);
  t.field("walkSpeed", &T::walkSpeed).field("runSpeed", &T::runSpeed);
  t.field("bottle", &T::bottle).field("Bottlechunks", &T::Bottlechunks).field("deadCount", &T::deadCount);
  t.field("soundController", &T::soundController).field("PlayerDamageApply", &T::PlayerDamageApply);
  t.field("CanFire", &T::CanFire);
  // Shows the path of the object last seen along the firing line, or an empty string when there
  // was none.
  t.property<std::string>(
      "OnHit", [](const T& s) { return s.lastSeen_ ? s.lastSeen_->path() : std::string(); },
      [](T&, std::string) { throw FieldError("OnHit is the last line-of-sight test and cannot be set"); });
  t.field("FireSound", &T::FireSound).field("AlertDialogues", &T::AlertDialogues).field("Audios", &T::Audios);
  t.field("isRandom", &T::isRandom).field("indexOfPosition", &T::indexOfPosition);
  t.field("shootTimer", &T::shootTimer).field("stayTimer", &T::stayTimer).field("hit", &T::hit);
  t.field("tempPose", &T::tempPose);
  t.op("setAlert", &T::setAlert).op("setFreez", &T::setFreez).op("doReload", &T::doReload);
  // The operation carries only an amount, so the hit gets a zero direction and the tag "Untagged".
  t.op("ApplyDamage", &T::applyDamageOp);
}
