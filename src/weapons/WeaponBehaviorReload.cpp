// Reloading, whole magazines and shell by shell, its supervision, and shell ejection.
#include <algorithm>
#include <cmath>

#include "platform/engine/Counts.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/ShellCasing.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {
// Moves rounds from ammo into bulletsLeft, by a timed routine that either fills the magazine after
// one wait or loads a few shells and starts itself again for the next ones. A supervising step,
// run from update for weapons that reload, breaks the routine off for sprinting, firing or hiding,
// and otherwise starts it when the magazine is empty. They share the reloading flag, the reload
// times and bulletsReloaded, so whoever ends a reload must leave these consistent. Shell ejection
// is a separate routine that sets up a pooled casing and launches it last.
const char* const kCameraReloadClips[] = {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol",
                                          "CameraReloadSingle", "CameraSwitch"};
}

void WeaponBehavior::reloadSupervision() {
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  const double t = now();
  // 1.
  const bool sprintBreak = motor && motor->sprintActive && !motor->sprintReload && !fireWanted() &&
                           !motor->cancelSprint && motor->moving;
  // Firing can interrupt a shell reload after two steps' worth: with bulletsToReload at 1, once
  // bulletsReloaded is 2 and the current step is done.
  const bool fireBreak = fireWanted() && shellByShell() && bulletsReloaded >= counts::twice(bulletsToReload) && shellStepDone();
  const bool hideBreak = motor && motor->hideWeapon;
  const bool breakOff = sprintBreak || fireBreak || hideBreak;
  // 2.
  if (breakOff && reloading()) {
    setReloading(false);
    // The flag alone would not end the routine: it would wake from its wait and still move the
    // rounds.
    stopRoutine("Reload");
    if (shellByShell()) {
      bulletsReloaded = 0;
      // Puts the times well in the past, so checks against them, such as lastReload in update, no
      // longer see a reload under way.
      reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
      if (WeaponAnimationComponent && WeaponAnimationComponent->state("Neutral")) {
        setClipSpeed(WeaponAnimationComponent, "Neutral", 1.5f);
        WeaponAnimationComponent->Play("Neutral");
      }
    }
    // Sends the camera clips to their end, whichever one was playing; a new camera clip for
    // reloading has to be added to the list as well.
    for (const char* clip : kCameraReloadClips) setClipNormalizedTime(CameraAnimationComponent, clip, 1);
    if (!shellByShell() && t > reloadStartTime + reloadTime * 0.5 && !sprintReloadState) {
      // Past half way the new magazine is already in: it counts.
      bulletsNeeded = counts::sub(bulletsPerClip, bulletsLeft);
      // With a clip of 30, 10 left and 15 in reserve, 20 are needed but only 15 exist: bulletsLeft
      // becomes 25 and ammo 0.
      if (ammo < bulletsNeeded) {
        bulletsLeft = counts::add(bulletsLeft, ammo);
        ammo = 0;
      } else {
        ammo = counts::sub(ammo, bulletsNeeded);
        bulletsLeft = bulletsPerClip;
      }
      // Marks this magazine as counted; poseStep clears the mark once the gun is out of the sprint
      // pose.
      sprintReloadState = true;
    } else {
      if (otherfx) otherfx->setClip(std::string());
      // The magazine comes back out from where it had got to: no rewind.
      if (!shellByShell()) {
        setClipSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed * -1.5f);
        if (WeaponAnimationComponent) WeaponAnimationComponent->CrossFade("Reload", 0.35f);
      }
    }
    return;
  }
  // 3.
  if (!breakOff && bulletsLeft < 1) {
    const bool sprintReload = motor && motor->sprintReload;
    // Reached with breakOff false, so a reload is not started just to be broken off again next
    // frame. The last shot's fireRate and the ready time after a switch must both have passed.
    if (t - shootStartTime > fireRate && (canShoot || sprintReload) && ammo > 0 && !reloading() && !switching() &&
        t > startTime + readyTimeAmt) {
      startRoutine(Reload(), "Reload");
      // An earlier break may have left this clip running backwards, so its forward speed is set
      // again.
      if (!shellByShell()) setClipSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed);
      setClipSpeed(WeaponAnimationComponent, "Ready", readyAnimSpeed);
    }
  }
}

// Starts a reload on request if the magazine has room and the trigger is up. True means that the
// routine was started; Reload can still end without loading, for example while sprinting or with
// the weapon hidden.
bool WeaponBehavior::CheckForReload() {
  if (reloading() || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip) return false;
  if (now() - shootStartTime <= fireRate || fireHeld()) return false;
  sprintReloadState = true;
  startRoutine(Reload(), "Reload");
  return true;
}

// Rounds move after the wait, so stopping the routine before then costs no ammo. In shell mode
// each run handles one step and starts the next run itself, until the magazine is full or the
// reserve is empty.
Routine WeaponBehavior::Reload() {
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  // 1.
  if (engine().time().timeSinceLevelLoad < 2) co_return;
  // 2.
  const bool sprinting = motor && motor->sprintActive && (std::abs(horizontal) > 0.75f || std::abs(vertical) > 0.75f) &&
                         !motor->cancelSprint && !motor->sprintReload;
  if (sprinting || (motor && motor->hideWeapon) || ammo <= 0) co_return;
  // 3.
  if (FPSPlayerComponent) FPSPlayerComponent->zoomed = false;
  // 4.
  if (!shellByShell()) {
    if (otherfx) {
      otherfx->volume = 1;
      otherfx->setClip(reloadSnd);
      otherfx->play();
    }
    const char* camClip = PistolSprintAnim ? "CameraReloadPistol"
                          : (weaponNumber == 5 || weaponNumber == 6 || weaponNumber == 7) ? "CameraReloadAK47"
                                                                                          : "CameraReloadMP5";
    rewindCrossFade(CameraAnimationComponent, camClip, 1, 0.35f);
    rewindCrossFade(WeaponAnimationComponent, "Reload", reloadAnimSpeed, 0.35f);
  }
  // 5.
  setReloading(true);
  // reloadSupervision measures the half-way point of a whole-magazine reload from here.
  reloadStartTime = static_cast<float>(now());
  // Drops an unfinished burst, so it does not carry on after the reload.
  burstState = false;
  burstShotsFired = 0;
  // 6. The first shell of a shell-by-shell reload goes in at once.
  if (!shellByShell() || bulletsReloaded > 0) co_await Seconds(reloadTime);
  // 7.
  bulletsNeeded = counts::sub(bulletsPerClip, bulletsLeft);
  // 8.
  if (!shellByShell()) {
    setReloading(false);
    if (ammo < bulletsNeeded) {
      bulletsLeft = counts::add(bulletsLeft, ammo);
      ammo = 0;
    } else {
      ammo = counts::sub(ammo, bulletsNeeded);
      bulletsLeft = bulletsPerClip;
    }
    co_return;
  }
  // 9.
  const int n = bulletsToReload;
  // Less than a full step fits. With a clip of 8, 7 left, a step of 2 and 5 in reserve, one round
  // moves: ammo 4, bulletsLeft 8.
  if (bulletsNeeded < n) {
    if (ammo < bulletsNeeded) {
      bulletsLeft = counts::add(bulletsLeft, ammo);
      ammo = 0;
    } else {
      ammo = counts::sub(ammo, bulletsNeeded);
      bulletsLeft = bulletsPerClip;
      bulletsReloaded = counts::add(bulletsReloaded, n);
    }
  } else if (ammo < n) {
    bulletsLeft = counts::add(bulletsLeft, ammo);
    ammo = 0;
  } else {
    ammo = counts::sub(ammo, n);
    bulletsLeft = counts::add(bulletsLeft, n);
    bulletsReloaded = counts::add(bulletsReloaded, n);
  }
  // 10.
  if (bulletsNeeded <= 0) {
    // A full magazine ends the chain here; clearing bulletsReloaded lets the next reload skip its
    // first wait again.
    setReloading(false);
    bulletsReloaded = 0;
    co_return;
  }
  // 11. The next step runs as a routine of its own, up to its wait.
  startRoutine(Reload(), "Reload");
  // 12.
  std::string clip;
  // bulletsNeeded was taken before this step's shells went in. With a step of 1 and 2 needed
  // another shell follows; with 1 needed this was the last.
  if (bulletsToReload < bulletsNeeded && ammo > 0) {
    clip = reloadSnd;
    setClipSpeed(WeaponAnimationComponent, "Reload", shellRldAnimSpeed);
  } else {
    clip = reloadLastSnd;
    setClipSpeed(WeaponAnimationComponent, "Reload", 1);
    reloadLastStartTime = static_cast<float>(now());
    // The run started above has set the flag again, so the last step must clear it after that
    // call, not before.
    setReloading(false);
  }
  // 13.
  if (otherfx) {
    otherfx->setClip(clip);
    otherfx->volume = 1;
    otherfx->pitch = engine().random().range(0.95f * timeScale(), timeScale());
    if (!clip.empty()) otherfx->playOneShot(clip, 1 / otherfx->volume);
  }
  if (WeaponAnimationComponent && WeaponAnimationComponent->state("Reload")) {
    WeaponAnimationComponent->Rewind("Reload");
    WeaponAnimationComponent->CrossFade("Reload", 0.35f);
  }
  rewindCrossFade(CameraAnimationComponent, "CameraReloadSingle", 1, 0.35f);
  reloadEndTime = static_cast<float>(now());
}

Routine WeaponBehavior::SpawnShell() {
  // 1.
  if (shellEjectDelay > 0) co_await Seconds(shellEjectDelay);
  // 2.
  const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  const bool dzZoom = WeaponPivotComponent && WeaponPivotComponent->deadzoneZooming;
  Ref<GameObject> eject = shellEjectPosition;
  if (thirdPerson() && VisibleBodyComponent && VisibleBodyComponent->weaponMesh) eject = VisibleBodyComponent->weaponMesh;
  else if (!thirdPerson() && shellEjectPositionZoom && zoomed && !dzZoom) eject = shellEjectPositionZoom;
  shellEjectPos = eject;
  auto* spawner = fps::PooledSpawner::of(engine());
  if (!eject || !spawner) co_return;
  // 3.
  const Transform& at = eject->transform();
  GameObject* s = spawner->SpawnPooledObject(shellRBPoolIndex, at.position(), at.rotation());
  shell = s;
  if (!s) co_return;
  auto* casing = s->getComponent<fps::ShellCasing>();
  auto* body = s->getComponent<Rigidbody>();
  // The casing comes from a pool, so its references and settings are filled in anew before
  // InitializeShell runs.
  if (casing) {
    casing->playerObj = playerObj;
    casing->dzAiming = dzAiming();
    casing->playerRB = playerObj ? playerObj->getComponent<Rigidbody>() : nullptr;
    casing->weapon = this;
    casing->rigidbody = body;
    casing->FPSPlayerComponent = FPSPlayerComponent;
    casing->weaponObj = weaponObj;
    casing->poolIndex = shellRBPoolIndex;
    casing->shellDuration = shellDuration;
    casing->shellRotateUp = shellRotateUp;
    casing->shellRotateSide = shellRotateSide;
  }
  if (shellEjectPosition && shellEjectPosition->transform().parent())
    s->transform().setParent(shellEjectPosition->transform().parent());
  // 4.
  if (thirdPerson()) s->transform().setLocalScale(shellScale * (shellScale.x > 3 ? 0.75f : 2.0f));
  else s->transform().setLocalScale(shellScale);
  // 5.
  Random& rnd = engine().random();
  const float r1 = rnd.value(), r2 = rnd.value(), r3 = rnd.value();
  // For random values from 0 to 1 the factors run from 0.7 to 1.1 sideways, 0.6 to 1.1 upwards and
  // 0.4 to 0.6 forwards.
  shellEjectDirection = {shellSide * (0.7f + 0.4f * r1), shellUp * (0.6f + 0.5f * r2), shellForward * (0.4f + 0.2f * r3)};
  // 6.
  if (body) {
    // Goes with the third-person scaling: a shellScale.x of 2 is doubled and pushed 1.5 times as
    // hard, while one of 4 shrinks to 3 and keeps the normal force.
    const float boost = thirdPerson() && !(shellScale.x > 3) ? 1.5f : 1.0f;
    body->addForce(transform().transformDirection(shellEjectDirection) * shellForce * boost, physics::ForceMode::Impulse);
  }
  // 7.
  if (casing) casing->InitializeShell();
}
