// The per-frame control of the selected weapon: pose, readouts, reload supervision, the
// pull-and-release cycle and the trigger in the weapon's fixed fire mode.
#include <algorithm>
#include <cmath>

#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {
// Runs the weapon through one frame in a fixed order: aim and readouts first, then the remembered
// press, the reload and the pose, and last the trigger. The pose step decides canShoot, which the
// sprint animation, the dry click and the burst check then read. For weapons that fire on release,
// the pull cycle raises doReleaseFire just before the trigger step looks at it. Time-stamped
// fields, compared with now(), carry the state from frame to frame. Most of the work stops while
// time stands still, but sound pitches are still updated.
const std::string kRifleSprint = "RifleSprinting";
const std::string kPistolSprint = "PistolSprinting";
constexpr float kRayPointDistance = 20;
// Longer than any wait a ready gun makes a press sit through: the ready delay after a switch,
// the sprint recovery, a shell reload's next shell.
constexpr float kShotRequestLife = 1.0f;
}  // namespace

const std::string& WeaponBehavior::sprintClip() const { return PistolSprintAnim ? kPistolSprint : kRifleSprint; }
// True while the sprint clip is in its first 35 percent, that is, with the gun still near its
// normal pose.
bool WeaponBehavior::sprintClipLow() const { return clipNormalizedTime(AnimationComponent, sprintClip()) < 0.35f; }

// Remembers a press at the moment the trigger goes down, so holding it does not renew the request.
// Weapons that fire on release are left out because pullAndRelease has its own timing.
void WeaponBehavior::trackShotRequest() {
  const bool held = fireHeld();
  if (held && !fireWasHeld_ && !fireOnRelease) {
    shotRequested_ = true;
    shotRequestTime_ = static_cast<float>(now());
  }
  fireWasHeld_ = held;
  // For a weapon that reloads, the magazine counts and not the reserve, so a press on an empty
  // magazine is dropped instead of waiting for the reload.
  const bool empty = doReload ? bulletsLeft <= 0 : ammo <= 0;
  const bool hidden = FPSWalkerComponent && FPSWalkerComponent->hideWeapon;
  if (empty || hidden || now() - shotRequestTime_ > kShotRequestLife) shotRequested_ = false;
}

bool WeaponBehavior::fireAndReport() {
  // Cleared first, so a true result cannot be left over from an earlier shot.
  shotLeft_ = false;
  Fire();
  return shotLeft_;
}

void WeaponBehavior::readyToShoot() {
  // poseStep calls this on many frames in a row; stamping just on the change out of the sprint
  // state keeps the recovery from starting over each time.
  if (!sprintState) {
    recoveryTime = static_cast<float>(now());
    sprintState = true;
  }
  canShoot = true;
}

void WeaponBehavior::update() {
  const Time& time = engine().time();
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  fps::PlayerCharacter* pc = FPSPlayerComponent.get();
  const float hitPoints = pc ? pc->hitPoints : 100.0f;
  if (time.timeScale > 0 && time.deltaTime > 0) {
    // 1.
    horizontal = motor ? motor->inputX : 0;
    vertical = motor ? motor->inputY : 0;
    // 2.
    if (Transform* camera = cam()) {
      const Transform* parent = transform().parent();
      // The aim follows the parent, because this object's own rotation is overwritten by the
      // smoothed gun angles. The own forward serves when there is no parent.
      weaponRay = {camera->position(), parent ? parent->forward() : transform().forward()};
      const Vec3 to = weaponRay.getPoint(kRayPointDistance) - camera->position();
      weaponLookDirection = glm::length(to) > 1e-6f ? glm::normalize(to) : camera->forward();
    }
    // 3. In third person the first-person model shrinks out of sight.
    if (thirdPerson() && !thirdpersonState) {
      // The two scale changes run once per switch of view, guarded by thirdpersonState.
      if (weaponMesh && WeaponAnimationComponent) weaponMesh->transform().setLocalScale(Vec3(0.001f));
      thirdpersonState = true;
    } else if (!thirdPerson() && thirdpersonState) {
      if (weaponMesh && WeaponAnimationComponent) weaponMesh->transform().setLocalScale(initialWeaponMeshScale);
      thirdpersonState = false;
    }
    // 4.
    if (!doReload && !nonReloadWeapon && ammo < 1 && motor) motor->hideWeapon = true;
    // 5.
    weaponShading();
    // 6.
    if (!shotOrigin && muzzleFlash) muzzleFlash->transform().setLocalRotation(math::identity());
    // 7.
    fps::AmmoReadout* second = AmmoText2.size() > 1 ? AmmoText2[1].get() : nullptr;
    // The first readout and the second entry of AmmoText2 get the same numbers; either may be
    // missing.
    for (fps::AmmoReadout* r : {AmmoText1.get(), second}) {
      if (!r) continue;
      r->bulletsLeft = bulletsLeft;
      r->ammo = ammo;
      if (isMelee() || unarmed) {
        r->horizontalOffsetAmt = r->verticalOffsetAmt = 5;
      } else {
        r->horizontalOffsetAmt = r->horizontalOffset;
        r->verticalOffsetAmt = r->verticalOffset;
        r->showMags = doReload;
      }
    }
    // 8.
    if (!unarmed && hitPoints >= 1) {
      trackShotRequest();
      // Stays true for reloadLastTime after the last shell step stamped its start.
      lastReload = now() < reloadLastStartTime + reloadLastTime;
      if (doReload) reloadSupervision();
      poseStep();
      // Dry click: once per press, with nothing left anywhere.
      if (!fireHeld()) {
        // Letting go of the trigger arms the dry click for the next press.
        cantFireState = true;
        waterFireState = false;
      } else if (cantFireState && canShoot && bulletsLeft < 1 && doReload && ammo < 1 && !meleeIfNoAmmo &&
                 sprintClipLow()) {
        click(noammoSnd);
        shooting = false;
        cantFireState = false;
      }
      // With a fireRate of 0.1 s the count is dropped once 0.3 s have passed since the last shot.
      if (now() - shootStartTime > fireRate + 0.2) bulletsJustFired = 0;
    }
    // 9.
    if (!unarmed) sprintPoseStep();
  }
  // 10.
  if (otherfx) otherfx->pitch = time.timeScale;
  // Set before the return for stopped time, so a pause takes the pitch to 0 and slow motion at 0.5
  // halves it.
  if (firefx) firefx->pitch = firePitch * time.timeScale;
  for (const auto* s : {&autoFireAsource1, &autoFireAsource2})
    if (*s && firefx) (*s)->pitch = firefx->pitch;
  if (!(time.timeScale > 0)) return;
  // 11.
  if (!unarmed && hitPoints > 0) {
    muzzleFlashFade();
    // Has to come before trigger, which reads the doReleaseFire it sets in the same frame.
    if (fireOnRelease && ammo > 0) pullAndRelease();
    trigger();
    if (now() - shootStartTime > 0.2) shooting = false;
  } else if (!unarmed) {
    // With no hit points left a throw in progress is called off: the pull animation stops and the
    // offhand throw is released.
    if (doReleaseFire) {
      if (WeaponAnimationComponent) WeaponAnimationComponent->Stop("Pull");
      if (PlayerWeaponsComponent) PlayerWeaponsComponent->offhandThrowActive = false;
    }
    if (WeaponAnimationComponent) WeaponAnimationComponent->Stop("Fire");
  }
  // 12.
  gunAngleSmoothing();
  flashlightOrientation();
}

// After every behaviour's update, so the counters show this frame's shots.
void WeaponBehavior::lateUpdate() {
  updateGameHud();
  // Comes after update has set this frame's gun angles, so the roll is added to the final pose.
  weaponRoll();
}

// Sets canShoot and sprintState from the player's movement. The cases are tried in order and the
// first match wins: no motor, hidden weapon, out of the sprint, then really moving or standing
// still.
void WeaponBehavior::poseStep() {
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  fps::SightsControl* sights = IronsightsComponent.get();
  if (!motor) {
    readyToShoot();
    return;
  }
  if (motor->hideWeapon) {
    // Hiding the weapon cancels a started pull along with its hold time, so it is not released
    // when the weapon comes back.
    pullAnimState = releaseAnimState = fireOnReleaseState = false;
    fireHoldTimer = fireHoldMult = 0;
    hideAnimState = true;
    if (motor->lowerGunForClimb) {
      if (sights) sights->climbOffset = isMelee() ? -1.4f : -0.4f;
      // Climbing with the gun lowered counts like a sprint: clearing sprintState makes the next
      // readyToShoot stamp a fresh recovery time.
      canShoot = false;
      sprintState = false;
    } else {
      readyToShoot();
    }
    return;
  }
  if (hideAnimState && WeaponAnimationComponent) {
    WeaponAnimationComponent->CrossFade("Ready", 0.001f, PlayMode::StopAll);
    // Jumps to the end of the clip, so the gun reappears in its ready pose without playing the
    // draw.
    setClipNormalizedTime(WeaponAnimationComponent, "Ready", 1);
    hideAnimState = false;
  }
  if (sights) sights->climbOffset = 0;
  const bool zoomedFirearm = FPSPlayerComponent && FPSPlayerComponent->zoomed && !isMelee();
  const bool sprintReload = motor->sprintReload;
  // Any one of these brings the gun up: a wanted shot does so even in mid-sprint, but not while
  // prone.
  const bool outOfSprint = (!motor->sprintActive && !motor->prone) || (reloading() && !sprintReload) ||
                           motor->crouched || zoomedFirearm || motor->cancelSprint ||
                           (!motor->grounded && motor->jumping) || motor->fallingDistance > 0.75f ||
                           (fireWanted() && !motor->prone);
  if (outOfSprint) {
    readyToShoot();
    sprintReloadState = false;
    return;
  }
  // sprintActive alone is not enough to lower the gun; a player standing still with it set keeps
  // the gun ready.
  const bool reallyMoves = (motor->sprintForwardOnly && vertical != 0) || (!motor->sprintForwardOnly && motor->moving) ||
                           (motor->prone && horizontal != 0);
  if (reallyMoves) {
    sprintState = false;
    canShoot = zoomedFirearm && !(reloading() && !sprintReload);
  } else {
    readyToShoot();
  }
}

// Plays the sprint clip forwards to take the sprint pose and backwards to leave it. Must follow
// poseStep, whose canShoot it reads. sprintAnimState makes each change start its cross-fade once,
// and it flips even when the clip is missing.
void WeaponBehavior::sprintPoseStep() {
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  const bool hidden = motor && motor->hideWeapon;
  const bool risingFromProne = motor && motor->proneRisen && cam() &&
                               cam()->localPosition().y < motor->standingCamHeight;
  const bool lower = canShoot || hidden || (motor && motor->crouched) || risingFromProne || reloading() ||
                     (motor && motor->cancelSprint) || !(motor && motor->moving);
  AnimationState* clip = AnimationComponent ? AnimationComponent->state(sprintClip()) : nullptr;
  const float speed = PistolSprintAnim ? 4.0f : 2.0f;
  if (lower) {
    if (sprintAnimState) {
      if (PlayerWeaponsComponent) PlayerWeaponsComponent->sprintSwitchTime = now();
      if (clip) {
        // The clip's time can have run past its end; played backwards from 3 it would show nothing
        // new until it was back at 1.
        clip->setNormalizedTime(std::min(clip->normalizedTime(), 1.0f));
        clip->speed = -speed;
        AnimationComponent->CrossFade(sprintClip(), 0.35f);
      }
      sprintAnimState = false;
    }
  } else if (!sprintAnimState) {
    if (PlayerWeaponsComponent) PlayerWeaponsComponent->sprintSwitchTime = now();
    if (clip) {
      // The same at the other end: after playing backwards the time may be below 0, and starting
      // there would delay the raise.
      clip->setNormalizedTime(std::max(clip->normalizedTime(), 0.0f));
      clip->speed = speed;
      AnimationComponent->CrossFade(sprintClip(), 0.35f);
    }
    sprintAnimState = true;
    if (switching() && reloading() && WeaponAnimationComponent) WeaponAnimationComponent->CrossFade("Reload", 0.35f);
  }
}

// A cycle of pull, release and shot, spread over frames by timers. With a pullTime of 0.5 s and a
// releaseTime of 0.3 s, a tap at 10 s starts the release after 10.5 s at the earliest and raises
// doReleaseFire more than 0.3 s after that.
void WeaponBehavior::pullAndRelease() {
  fps::WeaponInventory* inv = PlayerWeaponsComponent.get();
  if ((inv && inv->displayingGrenade) || (FPSWalkerComponent && FPSWalkerComponent->holdingObject)) return;
  const double t = now();
  const bool offhand = inv && inv->offhandThrowActive;
  const bool isGrenade = inv && weaponNumber == inv->grenadeWeaponNumber;
  const bool grenadePull = isGrenade && inv->pullGrenadeState;
  // 1.
  const bool pulling = ((fireHeld() && !offhand) || grenadePull) && t - shootStartTime > fireRate &&
                       t > releaseTimer + releaseTime;
  if (pulling) {
    // 2. The longer the hold, the harder the throw (and the shorter the fuse).
    if (fireHoldTimer < maxHoldTime) {
      fireHoldTimer += engine().time().deltaTime;
      // Half a second of a 2 s maxHoldTime gives 0.25. The last frame can push the timer slightly
      // past the maximum, hence the clamp.
      fireHoldMult = std::clamp(fireHoldTimer / maxHoldTime, 0.0f, 1.0f);
    }
    if (!pullAnimState && !releaseAnimState) {
      if (WeaponAnimationComponent)
        if (AnimationState* pull = WeaponAnimationComponent->state("Pull")) {
          pull->layer = 1;
          WeaponAnimationComponent->Rewind("Pull");
          pull->speed = PullAnimSpeed * (offhand ? 1.25f : 1.0f);
          WeaponAnimationComponent->CrossFade("Pull", 0.35f);
        }
      if (doCamPullAnim1) rewindCrossFade(CameraAnimationComponent, "CameraMeleeSwingRight", CamPullAnim1speed, 0.35f);
      if (doCamPullAnim2) rewindCrossFade(CameraAnimationComponent, "CameraSwitch", CamPullAnim2speed, 0.1f);
      if (!pullSnd.empty()) click(pullSnd);
      pullTimer = static_cast<float>(t);
      // releaseAnimState stays set until the shot is due, which keeps a held trigger from starting
      // the pull again.
      pullAnimState = releaseAnimState = fireOnReleaseState = true;
      doReleaseFire = false;
    }
    const bool grenadeHeld = InputComponent && InputComponent->grenadeHold;
    // Once the grenade key is up, the pull no longer counts as held on the next frame, and the
    // release can begin.
    if (grenadePull && !grenadeHeld) inv->pullGrenadeState = false;
  } else if (fireOnReleaseState) {
    // 3.
    if (t > pullTimer + pullTime && t > startTime + readyTimeAmt) {
      pullAnimState = false;
      // Starts the wait for the shot, and also holds off a new pull until releaseTime has passed.
      releaseTimer = static_cast<float>(t);
      if (!(doReload && reloading())) {
        if (WeaponAnimationComponent)
          if (AnimationState* fire = WeaponAnimationComponent->state("Fire")) {
            fire->layer = 1;
            WeaponAnimationComponent->Rewind("Fire");
            fire->time = 0;
            fire->speed = fireAnimSpeed;
            WeaponAnimationComponent->CrossFade("Fire", 0.15f, PlayMode::StopAll);
          }
        if (doCamReleaseAnim1)
          rewindCrossFade(CameraAnimationComponent, "CameraMeleeSwingRight", CamReleaseAnim1speed, 0.35f);
        if (doCamReleaseAnim2) rewindCrossFade(CameraAnimationComponent, "CameraSwitch", CamReleaseAnim2speed, 0.1f);
      }
      fireOnReleaseState = false;
    }
  }
  // 4.
  if (!fireOnReleaseState && t > releaseTimer + releaseTime) {
    if (releaseAnimState) {
      if (!(doReload && reloading())) {
        // Left unset during a reload, so the cycle ends without a shot.
        doReleaseFire = true;
        if (otherfx) otherfx->stop();
      }
      releaseAnimState = false;
      if (offhand && isGrenade) inv->grenadeThrown = true;
    }
  }
}

void WeaponBehavior::trigger() {
  // 1. A single-shot press counts as taken only once its shot has left: a press that the
  // sprint recovery, a switch or a reload held back still fires when the gun is ready.
  if (fireWanted() || fireOnRelease) {
    if (fireOnRelease && !doReleaseFire) {
      // Until the release is due the press counts as unused, so the shot can go off as soon as
      // doReleaseFire is set.
      semiState = burstHold = false;
    } else if (fireOnRelease && waterFireState) {
      semiState = burstHold = false;
    } else if (!semiAuto && !burstFire) {
      // Called on every frame the trigger is wanted; nothing here paces the shots.
      Fire();
    } else if (burstFire && !semiAuto) {
      // burstHold keeps a held trigger from starting a second burst; it is cleared when the
      // trigger is let go.
      if (!burstState && !burstHold) {
        burstState = true;
        if (burstShotsFired < burstShots) burstHold = true;
      }
    } else if (!semiState) {
      semiState = fireAndReport();
    }
  } else {
    semiState = burstHold = false;
  }
  // 2.
  if (burstState && burstFire) {
    // This block stands outside the trigger test, so a burst goes on after the button is released,
    // until its shots are used up or one of these conditions breaks it.
    const bool broken = !canShoot || reloading() || switching() ||
                        clipNormalizedTime(AnimationComponent, "RifleSprinting") > 0.35f ||
                        now() < startTime + readyTimeAmt;
    if (broken) {
      // A burst broken off before its first shot has not used the press.
      if (burstShotsFired == 0) burstHold = false;
      burstState = false;
      burstShotsFired = 0;
    }
    if (burstShotsFired < burstShots) {
      Fire();
    } else {
      // With burstShots at 3, a burstShotsFired of 3 ends the burst and clears the count for the
      // next one.
      burstState = false;
      burstShotsFired = 0;
    }
  }
}
