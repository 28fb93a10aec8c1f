// Firing and hit resolution: whether a shot may leave, the gunshot on the audio clock, the
// muzzle flash, and the shot itself pellet by pellet (aim cast, hitscan, melee, projectile).
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Counts.h"
#include "platform/fps/DamageReceiver.h"
#include "platform/fps/DamageTarget.h"
#include "platform/fps/Grenade.h"
#include "platform/fps/PooledSpawner.h"
#include "platform/fps/Projectile.h"
#include "platform/fps/RenderToggle.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {
// Height above the player object's position, measured along its own up axis. The third-person cast
// and the third-person projectile both start here, so the two stay in line.
constexpr float kChestHeight = 0.8f;
// Multiplies camera forward plus spray direction, two vectors of length near 1. The fallback aim
// point for a cast that hits nothing is therefore about 40 units out, not 20.
constexpr float kAimPointDistance = 20;
constexpr int kCharacterLayer = 13;
}  // namespace

// Runs as a chain of refusals followed by a commit: nothing is spent or played until every test
// has passed. Within this method shotRequested_ is cleared only under water or when a shot leaves;
// the other returns keep it as it was.
void WeaponBehavior::Fire() {
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  // 1.
  if (doReload && bulletsLeft <= 0) return;
  if (!doReload && ammo <= 0) return;
  if (semiAuto && semiState) return;
  // 2.
  if (CameraControlComponent && CameraControlComponent->rotating) return;
  // 3.
  if (motor && motor->holdingBreath && !(fireableUnderwater && !motor->lowerGunForSwim)) {
    shotRequested_ = false;  // no waiting makes it fire here
    // cantFireState works as a latch: the click clears it, so a held trigger clicks once until the
    // flag is set again outside this method.
    if (cantFireState) {
      click(noammoSnd);
      cantFireState = false;
      waterFireState = true;
    }
    return;
  }
  // Two clocks are in use. t goes with the recovery, ready and shootStartTime stamps, d below with
  // lastFireTime and nextFireTime; a stamp from one must not be compared with the other.
  const double t = now();
  // 4. A magazine weapon never fires while reloading; a shell-by-shell one may break off.
  if ((doReload || ammo <= 0) && (shellByShell() || reloading())) {
    // A shell loader fires freely when it is not reloading. In the middle of a reload it needs two
    // steps' worth of rounds and a finished step: with bulletsToReload at 1, that is two rounds in
    // the magazine.
    const bool idleShells = !reloading() && shellByShell() && bulletsLeft > 0;
    const bool breakOff = reloading() && shellByShell() && bulletsLeft >= 2 * bulletsToReload && shellStepDone();
    if (!idleShells && !breakOff) return;
  }
  // 5.
  if (!((canShoot && !switching()) || doReleaseFire)) return;
  // doReleaseFire overrides canShoot, switching and this recovery wait, but not the ready time
  // below or the fire rate.
  if (!(t > recoveryTime + recoveryTimeAmt || doReleaseFire)) return;
  if (!(t > startTime + readyTimeAmt)) return;
  // 6. A held trigger keeps its schedule on the audio clock at any frame rate: the next shot
  // may be scheduled from a fifth of the rate before it is due, or from one frame before
  // when frames are longer than that, so no due time passes between two frames and restarts
  // the schedule late (a rifle must not fire slower on a slower phone).
  const double d = audio::audioClock(engine());
  // With fireRate 0.1, a 60 Hz frame (0.017 s) gives a lead of 0.02 s and a 30 Hz frame gives
  // 0.033 s. schedulingTime caps both.
  const double lead =
      std::min(schedulingTime, std::max(fireRate * 0.2, double(engine().time().unscaledDeltaTime)));
  if (d < lastFireTime + fireRate - lead) return;
  // After a pause the old due time lies far in the past. Without this restart, nextFireTime would
  // catch up by only one fireRate per shot, and each call would let another shot out until it
  // reached the present.
  if (d > lastFireTime + firingPauseMinimumTime) nextFireTime = d;
  // The audio clock does not slow down with timeScale, so in slow motion the rate has to be held
  // on t as well.
  if (timeScale() < 1 && t < shootStartTime + fireRate) return;
  // 7.
  if (!(d > nextFireTime - schedulingTime)) return;
  // 7.1
  firePitch = engine().random().range(0.96f, 1.0f);
  // 7.2 Slow motion plays at once: a schedule in audio time would run ahead of the picture.
  if (timeScale() != 1) {
    if (firefx) {
      firefx->setClip(fireSnd);
      firefx->playOneShot(fireSnd, fireVol);
    }
  } else {
    PlayerAltAutoFireSources(nextFireTime);
  }
  silentShots = initialSilentShots;
  shotLeft_ = true;
  shotRequested_ = false;
  // 7.3
  lastFireTime = nextFireTime;
  // The rate is added to the due time, not to the current clock, so early or late frames do not
  // add up. A shot due at 10.00 and released at 9.98 puts the next at 10.10, not 10.08.
  nextFireTime += fireRate;
  // 7.4 A shot breaks off the shell sequence.
  if (shellByShell()) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
  }
  // 7.5
  stopRoutine("FireOneShot");
  // A melee swing still waiting out its delay is cancelled here, so an old swing cannot strike
  // after a new one has begun.
  startRoutine(FireOneShot(), "FireOneShot");
  stopRoutine("Reload");
  // The stopped reload routine can no longer clear its own flag, so it is cleared for it.
  setReloading(false);
  if (otherfx) otherfx->setClip(std::string());
  // 7.6
  if (!isMelee()) {
    if (!thirdPerson()) MuzzFlash();
    if (spawnShell) startRoutine(SpawnShell(), "SpawnShell");
    // The length of the current string of shots. SprayDirection and WeaponKick read it to widen
    // the spread and strengthen the climb; melee swings do not count.
    bulletsJustFired = counts::add(bulletsJustFired, 1);
  }
  // 7.7
  if (!(motor && motor->holdingObject)) {
    shootStartTime = static_cast<float>(t);
    shooting = true;
    doReleaseFire = false;
  }
}

// playTime is a moment on the audio clock, usually slightly ahead of the current frame. The sound
// thus starts on the due time, however unevenly frames arrive.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
  if (firefx) firefx->setClip(fireSnd);
  if (autoFireAsource2) autoFireAsource2->setClip(fireSnd);
  // Two sources take turns so that a scheduled shot never cuts off the one before it.
  const Ref<audio::AudioSource>& source = curAutofireAsource ? autoFireAsource1 : autoFireAsource2;
  if (source) {
    source->volume = fireVol;
    source->playScheduled(playTime);
  }
  curAutofireAsource = !curAutofireAsource;
}

// Under water the flash lights nothing, makes no smoke and takes the water tint. The random alpha
// and roll keep successive flashes from looking alike. The renderer is only switched on here, so
// something else has to switch it off.
void WeaponBehavior::MuzzFlash() {
  if (!muzzleFlash) return;
  const bool underWater = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
  if (!underWater) {
    if (muzzleLightObj) setLightIntensity(8);
    if (useMuzzleSmoke) muzzleSmokeColor.a = muzzleSmokeAlpha;
  }
  Color c{1, 1, 1, 1};
  if (underWater && PlayerWeaponsComponent) {
    const Color& w = PlayerWeaponsComponent->waterMuzzleFlashColor;
    c = {w.r, w.g, w.b, 1};
  }
  c.a = engine().random().range(0.4f, 0.5f);
  muzzleFlashColor = c;
  writeMaterialColor(muzzleRendererComponent.get(), "_TintColor", muzzleFlashColor);
  muzzleFlash->transform().setLocalRotation(math::angleAxis(engine().random().range(0.0f, 360.0f), math::forward));
  if (muzzleRendererComponent) muzzleRendererComponent->setEnabled(true);
}

// A gun's shot runs through without waiting; only melee suspends, at the swing delay. Ammunition
// is spent before the pellet loop, so a shot with eight pellets costs one round.
Routine WeaponBehavior::FireOneShot() {
  // 1.
  hitCount = 0;
  // Stays empty for melee, which makes the strike follow the view at the moment it lands, not at
  // the moment the swing began.
  std::optional<Vec3> preKickForward;
  aimedRotation_.reset();
  if (isMelee()) {
    // 2. A melee weapon swings, and strikes once the swing has come round.
    const bool backstab = FPSPlayerComponent && FPSPlayerComponent->canBackstab;
    // Swings alternate left and right, but a possible backstab always takes the right-hand one.
    // That also resets swingSide, so the next ordinary swing is a left.
    if (!swingSide && !backstab) {
      rewindCrossFade(CameraAnimationComponent, "CameraMeleeSwingLeft", 1.6f, 0.35f);
      rewindCrossFade(WeaponAnimationComponent, "MeleeSwingLeft", fireAnimSpeed, 0.1f);
      swingSide = true;
    } else {
      rewindCrossFade(CameraAnimationComponent, "CameraMeleeSwingRight", 1.7f, 0.35f);
      rewindCrossFade(WeaponAnimationComponent, "MeleeSwingRight", fireAnimSpeed, 0.1f);
      swingSide = false;
    }
    co_await Seconds(meleeSwingDelay);
  } else {
    // 3. The shot leaves along the view as it was aimed, through the crosshair; the weapon
    // model lags and sits below the view, so it has no say. The shot's own kick moves the
    // view for the shots after it.
    if (Transform* aimed = cam()) {
      // Must be read before WeaponKick, which turns the camera at once; otherwise the shot would
      // leave along its own recoil.
      preKickForward = aimed->forward();
      aimedRotation_ = aimed->rotation();
    }
    if (useWeaponKick) WeaponKick();
    if (doReload) bulletsLeft = counts::sub(bulletsLeft, 1);
    else ammo = counts::sub(ammo, 1);
    if (burstFire) burstShotsFired = counts::add(burstShotsFired, 1);
  }
  // 4.
  Transform* camera = cam();
  Transform* player = tf(playerObj);
  // Both are looked up after the swing delay, so no pointer is held across the wait.
  if (!camera || !player) co_return;
  for (int pellet = 0; pellet < projectileCount; ++pellet) {
    // 4.1
    direction = SprayDirection();
    const Vec3 camPos = camera->position();
    const Vec3 camFwd = preKickForward.value_or(camera->forward());
    // 4.2 The aim cast runs from the chest's depth along the view.
    const Vec3 chest = player->position() + player->up() * kChestHeight;
    // In third person the camera stands behind the player. Starting the cast as far ahead as the
    // chest is away, say 3 units, skips whatever lies between camera and player.
    const Vec3 aimStart = camPos + camFwd * glm::length(camPos - chest);
    Vec3 aimPoint = camPos + (camFwd + direction) * kAimPointDistance;
    if (auto aim = cast(aimStart, camFwd + direction, range, bulletMask)) {
      aimPoint = aim->point;
      engine().log().debug("Raycast hit");
      engine().log().debug("Object Name = " + aim->collider->gameObject().tag());
      // Bottles are judged on the aim cast, not in HitObject. This runs for each pellet, but the
      // first one hides the renderer or shows the broken child, so later pellets on that bottle
      // return early.
      if (aim->collider->gameObject().compareTag("bottleYellow")) bottleRule(*aim);
    }
    // 4.3
    const Vec3 toAim = aimPoint - chest;
    // Normalising a vector of almost no length would give invalid components, so the camera's
    // forward stands in.
    lookDirection = glm::length(toAim) > 1e-6f ? glm::normalize(toAim) : camFwd;

    // Pool index 0 means that no object is launched: the shot is then a hitscan, or a melee strike
    // in the next branch.
    if (projectilePoolIndex == 0 && !isMelee()) {
      // 4.4 Hitscan.
      if (thirdPerson()) {
        // Cast again from the chest towards the aim point, so cover in front of the body stops the
        // shot even when the camera sees past it.
        if (auto hit = cast(chest, lookDirection, range, bulletMask)) {
          HitObject(*hit, lookDirection, false);
          // A hit on water casts once more from the surface with liquidMask, so that what lies
          // below can be damaged too.
          if (hit->transform().gameObject().compareTag("Water"))
            if (auto below = cast(hit->point, direction, range, liquidMask)) HitObject(*below, lookDirection, true);
        }
      } else {
        const Vec3 shotDir = dzAiming() ? weaponLookDirection + direction : direction;
        if (auto hit = cast(camPos, shotDir, range, bulletMask)) {
          HitObject(*hit, weaponLookDirection + direction, false);
          engine().log().debug("Raycast call on enimi hit");
          engine().log().debug("Collider Name = " + hit->collider->gameObject().name());
          if (hit->transform().gameObject().compareTag("Water"))
            if (auto below = cast(hit->point, direction, range, liquidMask))
              HitObject(*below, weaponLookDirection + direction, true);
        }
      }
      if (useTracers && WeaponEffectsComponent) {
        const Vec3 along = thirdPerson() ? lookDirection : weaponLookDirection + direction;
        // The first-person sum is not of unit length, so it is normalised before tracerDist is
        // applied.
        const Vec3 from = thirdPerson() ? chest + lookDirection * tracerDistTp
                                        : camPos + camera->rotation() * tracerOffset + glm::normalize(along) * tracerDist;
        WeaponEffectsComponent->BulletTracers(from, along, true);
      }
    } else if (projectilePoolIndex == 0) {
      // 4.5 Melee: a fat cast first, so a glancing swing still lands.
      rangeAmt = range;
      // Three tenths of the body's radius: 0.105 for the fallback of 0.35.
      const float radius = (capsule ? capsule->radius : 0.35f) * 0.3f;
      const float height = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 1.0f;
      if (!thirdPerson()) {
        const Vec3 swing = weaponLookDirection + direction;
        // The fat cast reaches further than the thin one: with range 2 and height factor 1 it goes
        // 3 units, while the fallback ray stops at 2.
        if (auto hit = sphereCast(camPos, radius, swing, rangeAmt + rangeAmt * height * 0.5f, bulletMask))
          HitObject(*hit, direction, false);
        else if (auto ray = cast(camPos, swing, rangeAmt, bulletMask))
          HitObject(*ray, direction, false);
      } else {
        const float tpDist = CameraControlComponent ? CameraControlComponent->thirdPersonDistance : 0.0f;
        // The cast starts at the camera, so the camera's distance is added to keep the reach
        // measured from the player. No spray is applied here.
        if (auto hit = sphereCast(camPos, radius, camFwd, rangeAmt + tpDist + rangeAmt * height * 0.5f, bulletMask))
          HitObject(*hit, camFwd, false);
        else if (auto ray = cast(camPos, camFwd, rangeAmt + tpDist, bulletMask))
          HitObject(*ray, camFwd, false);
      }
    } else {
      // 4.6 Projectile.
      const float s = dzAiming() ? 0.5f : projSpawnForward;
      Vec3 pos;
      Quat rot;
      if (thirdPerson()) {
        pos = player->position() + player->forward() * s + player->up() * kChestHeight;
        rot = player->rotation();
      } else {
        pos = camPos + camFwd * s;
        rot = camera->rotation();
      }
      auto* spawner = fps::PooledSpawner::of(engine());
      GameObject* launched = spawner ? spawner->SpawnPooledObject(projectilePoolIndex, pos, rot) : nullptr;
      projectile = launched;
      if (!launched) continue;
      auto* physics = physics::PhysicsSystem::of(engine());
      auto* projCollider = launched->getComponent<Collider>();
      // The projectile appears close to the player's own capsule and would otherwise collide with
      // it on launch.
      if (physics && projCollider && capsule) physics->ignoreCollision(*projCollider, *capsule);
      if (auto* p = launched->getComponent<fps::Projectile>()) {
        p->InitializeProjectile();
        p->damageAddAmt = fireHoldMult * p->damageAdd;
        // Comes to fireHoldMult; the test only keeps a zero force from dividing by zero.
        p->velFactor = projectileForce != 0 ? projectileForce * fireHoldMult / projectileForce : 0;
        p->objectPoolIndex = projectilePoolIndex;
        const float nearClip = CameraControlComponent ? CameraControlComponent->nearClipPlane : 0.3f;
        p->visibleDelay = (nearClip < 0.1f || thirdPerson()) ? (dzAiming() ? 0.0f : 0.2f) : 0.0f;
      }
      projBody = launched->getComponent<Rigidbody>();
      if (Rigidbody* body = projBody.get()) {
        // A pooled body may still carry the motion of its last flight, so it is brought to rest
        // before the impulse.
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        // For a drawn weapon the hold scales the force above a floor: force 30, hold 0.5 and
        // minimum 5 give 20.
        projectileForceAmt = pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
        body->addForce((thirdPerson() ? lookDirection : direction) * projectileForceAmt, physics::ForceMode::Impulse);
        if (projRotUp > 0 || projRotSide > 0) {
          body->maxAngularVelocity = 10;
          // Applied before the torques, so that the new spin limit is in force when they arrive.
          body->applySettings();
          Random& rnd = engine().random();
          body->addRelativeTorque(Vec3(0, rnd.range(projRotSide, projRotSide * 1.5f), 0), physics::ForceMode::Impulse);
          body->addRelativeTorque(Vec3(rnd.range(projRotUp, projRotUp * 1.5f), 0, 0), physics::ForceMode::Impulse);
        }
      }
      // Holding the throw cooks the grenade: a fuse of 4 lasts 4.2 s with no hold, 2.2 s at half
      // and 0.2 s at full.
      if (auto* g = launched->getComponent<fps::Grenade>()) g->fuseTimeAmt = fuseTime * (1 - fireHoldMult) + 0.2f;
      fireHoldTimer = fireHoldMult = 0;
    }
  }
  // From here on SprayDirection falls back to the live view.
  aimedRotation_.reset();
}

// Pushes the body, deals damage by the struck object's layer, then draws the marks. The push and
// damage come before the second-cast return, so underwater targets still get both.
void WeaponBehavior::HitObject(const physics::Hit& hit, Vec3 directionArg, bool isSecondCast) {
  if (!hit.collider) return;
  GameObject& struck = hit.collider->gameObject();
  // 1.
  if (Rigidbody* body = hit.rigidbody; body && body->useGravity && !body->isKinematic) {
    const float step = engine().time().fixedDeltaTime;
    // Dividing by the physics step keeps the push over one step the same size if the step changes.
    // At 0.02 s the divisor is 2, so a force of 100 is applied as 50.
    body->addForceAtPosition(static_cast<float>(force) * directionArg / (step * 100), hit.point);
  }
  // 2.
  damageAmt = static_cast<float>(damage);
  // 3.
  auto hitTime = [&] {
    if (FPSPlayerComponent) FPSPlayerComponent->UpdateHitTime();
  };
  auto targetOf = [&](fps::DamageKind kind) -> fps::DamageTarget* {
    for (fps::DamageTarget* t : struck.getComponents<fps::DamageTarget>())
      if (t->kind == kind) return t;
    return nullptr;
  };
  const Vec3 attackerPos = cam() ? cam()->position() : transform().position();
  switch (struck.layer()) {
    case kCharacterLayer:
      // Body and body part are tried in turn without stopping at the first, and only targets whose
      // controller is enabled take damage. The relays are then tried in either case.
      for (auto kind : {fps::DamageKind::NpcBody, fps::DamageKind::NpcBodyPart})
        if (fps::DamageTarget* t = targetOf(kind); t && t->controllerEnabled()) {
          if (kind == fps::DamageKind::NpcBody)
            t->ApplyDamage(damageAmt, directionArg, attackerPos, &transform(), true, false, nullptr, 0);
          else
            t->ApplyDamage(damageAmt, directionArg, attackerPos, &transform(), true, false);
          hitTime();
        }
      if (fps::DamageRelays::applyDamage(struck, damageAmt, directionArg)) hitTime();
      break;
    case 1:
      if (fps::DamageTarget* t = targetOf(fps::DamageKind::Breakable)) {
        t->ApplyDamage(damageAmt);
        hitTime();
      }
      break;
    case 0:
      if (fps::DamageTarget* t = targetOf(fps::DamageKind::FallingFruit)) {
        t->ApplyDamage(damageAmt);
        hitTime();
      }
      // The order is a priority: the first kind found takes the hit and ends the search. A falling
      // fruit, handled above, does not stop it.
      for (auto kind : {fps::DamageKind::Breakable, fps::DamageKind::Explosive, fps::DamageKind::Mine})
        if (fps::DamageTarget* t = targetOf(kind)) {
          t->ApplyDamage(damageAmt);
          hitTime();
          break;
        }
      break;
    default:
      break;
  }
  // 4. What lies under water takes the hit, but leaves no trace.
  if (isSecondCast) return;
  // 5. A shotgun's pellets in one body bleed once.
  if (struck.compareTag("Flesh")) {
    hitCount = counts::add(hitCount, 1);
    // hitCount is zeroed at the start of each FireOneShot, so with eight pellets on flesh only the
    // first draws the effect.
    if (hitCount == 1 && WeaponEffectsComponent)
      WeaponEffectsComponent->ImpactEffects(hit.collider, hit.point, false, isMelee(), hit.normal);
  } else if (WeaponEffectsComponent) {
    WeaponEffectsComponent->ImpactEffects(hit.collider, hit.point, false, isMelee(), hit.normal);
    // A trigger volume has no solid surface to carry a mark.
    if (!hit.collider->isTrigger) WeaponEffectsComponent->BulletMarks(hit, isMelee());
  }
}

// Builds a random offset on a plane one unit ahead and turns it into the view. The result is
// slightly longer than 1, and each call draws new random values, so every pellet gets its own
// direction.
Vec3 WeaponBehavior::SprayDirection() {
  const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  const bool selectableSemi = fireModeSelectable && semiAuto;
  // 1.
  float base;
  // A shotSpread of 0.06 becomes 0.02 zoomed, or 0.012 with selectable semi fire. From the hip it
  // is 0.06 or 0.03.
  if (zoomed && !isMelee()) base = selectableSemi ? shotSpread / 5 : shotSpread / 3;
  else base = selectableSemi ? shotSpread * 0.5f : shotSpread;
  // 2.
  const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
  shotSpreadAmt = base * (crouched ? 0.75f : 1.0f);
  // 3. Even the first shots of a string spread a little more than the base.
  float g = 1;
  // Growth starts past shotsBeforeRecoil. With that at 4, six shots fired and aimDirRecoilIncrease
  // 2, the factor is 3 to the power 0.6, about 1.93.
  if (useRecoilIncrease)
    g = bulletsJustFired > shotsBeforeRecoil
            ? std::pow(static_cast<float>(counts::add(counts::sub(bulletsJustFired, shotsBeforeRecoil), 1)), 1.2f / aimDirRecoilIncrease)
            : 1.2f;
  // 4.
  Random& rnd = engine().random();
  const float r1 = rnd.value(), r2 = rnd.value();
  // 1 - 2r maps 0..1 onto -1..1, so the spread fills a square around the aim.
  const Vec3 local{g * shotSpreadAmt * (1 - 2 * r1), g * shotSpreadAmt * (1 - 2 * r2), 1};
  const Transform* view = cam();
  return aimedRotation_.value_or(view ? view->rotation() : transform().rotation()) * local;
}

// Turns the camera a little at once and feeds the lasting climb to the mouse look. In third person
// neither happens.
void WeaponBehavior::WeaponKick() {
  if (thirdPerson()) return;
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  const bool prone = motor && motor->prone;
  // 1.
  if ((zoomed || prone) && !isMelee()) {
    // Steady aim keeps the plain up and side kick but the full roll. Otherwise roll is halved and
    // the kick grows: kickUp 2 becomes 3.5, or 5.5 when moving crouched.
    kickUpAmt = kickUp;
    kickSideAmt = kickSide;
    kickRollAmt = kickRoll;
  } else {
    kickRollAmt = kickRoll * 0.5f;
    const bool crouchWalk = motor && motor->crouched && (horizontal != 0 || vertical != 0);
    const float f = crouchWalk ? 2.75f : 1.75f;
    kickUpAmt = kickUp * f;
    kickSideAmt = kickSide * f;
  }
  Random& rnd = engine().random();
  // 2.
  const float side = rnd.range(-2 * kickSideAmt, 2 * kickSideAmt);
  // With a positive kickUp the range stays above zero, so the view rises on each shot, while side
  // may go either way.
  const float up = rnd.range(1.5f * kickUpAmt, 2 * kickUpAmt);
  // 3.
  if (!dzAiming()) {
    const float r = rnd.value();
    // Small rolls are left out on purpose of the ranges: after the scaling and clamp below, the
    // size lies between 0.75 and 1 times kickRollAmt, on either side.
    const float v = r > 0.5f ? rnd.range(0.5f * kickRollAmt, kickRollAmt) : rnd.range(-kickRollAmt, -0.5f * kickRollAmt);
    randZkick = std::clamp(1.5f * v, -kickRollAmt, kickRollAmt);
  }
  // 4.
  if (Transform* camera = cam()) {
    kickRotation = math::euler(camera->localEulerAngles() - Vec3(up, side, 0));
    // Only a tenth of the way to the kicked rotation is taken, so an upward kick of 4 degrees
    // moves the view by about 0.4.
    camera->setLocalRotation(math::slerp(camera->localRotation(), kickRotation, 0.1f));
  }
  // 5.
  if (!useViewClimb || dzAiming() || !MouseLookComponent) return;
  float c = 1;
  if (useRecoilIncrease)
    c = bulletsJustFired > shotsBeforeRecoil && !prone
            ? std::pow(static_cast<float>(counts::add(counts::sub(bulletsJustFired, shotsBeforeRecoil), 1)), 1.2f / viewKickIncrease)
            : (prone ? 0.5f : 1.2f);
  // With up at 4 and viewClimbUp 1 this adds 0.5. With useRecoilIncrease and the early factor of
  // 1.2 it adds 0.1.
  if (viewClimbUp > 0) MouseLookComponent->recoilY += up * 0.125f * viewClimbUp * (useRecoilIncrease ? c / 6 : 1.0f);
  // viewClimbRight is a steady drift to one side, on top of the random side part that can go
  // either way.
  if (viewClimbSide > 0 || viewClimbRight > 0)
    MouseLookComponent->recoilX += (viewClimbRight + side * 0.25f * viewClimbSide) * (useRecoilIncrease ? c * 0.5f : 1.0f);
}
