/*
 * Prepares a weapon at level start and again each time it is selected. start() does the one-time
 * work: it finds links, records rest poses, brings the counts into range and sets clip speeds.
 * InitializeWeapon() finds the links and audio sources again, clears what the trigger remembered
 * and, during a real switch, restarts the ready delay. The search runs from the main camera to the
 * player and weapon objects, then to their components, so nearly every link may be null and the
 * small helpers turn a missing one into false, zero or no action. describe() publishes fields,
 * operations and routines by name.
 */
#include "weapons/WeaponBehavior.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioSystem.h"
#include "platform/fps/RenderToggle.h"

using namespace platform;
using fps::RenderToggle;

// These counts are members of the FirearmState base, so an initialiser list here could not name
// them; they are assigned once the base has been built.
WeaponBehavior::WeaponBehavior() {
  // The weapon's own construction values of the counts the framework shares.
  ammo = 150;
  // The header gives bulletsToReload a default of 50, so a weapon left at its defaults differs
  // from this 30 until start() clamps it. shellByShell() compares exactly these two numbers.
  bulletsPerClip = 30;
  maxAmmo = 999;
}

// ---- small helpers -----------------------------------------------------------------------

double WeaponBehavior::now() const { return engine().time().time; }
float WeaponBehavior::timeScale() const { return engine().time().timeScale; }
// Null while no main camera has been found, so callers have to test the pointer before using it.
Transform* WeaponBehavior::cam() const { return tf(mainCamTransform); }
// Without a camera component the weapon behaves as in first person.
bool WeaponBehavior::thirdPerson() const { return CameraControlComponent && CameraControlComponent->thirdPersonActive; }
bool WeaponBehavior::dzAiming() const { return MouseLookComponent && MouseLookComponent->dzAiming; }
// The switching flag belongs to the inventory, not to this weapon. With no inventory it reads
// false, which also makes InitializeWeapon() stop before its ready steps.
bool WeaponBehavior::switching() const { return PlayerWeaponsComponent && PlayerWeaponsComponent->switching; }
bool WeaponBehavior::reloading() const { return IronsightsComponent && IronsightsComponent->reloading; }
// The reloading flag is kept on the player's SightsControl, outside the weapon, so it outlives the
// weapon being put away. Whoever stops a reload early has to clear it through here. Without that
// component the call does nothing and reloading() stays false.
void WeaponBehavior::setReloading(bool on) {
  if (IronsightsComponent) IronsightsComponent->reloading = on;
}
// Reports just the button as it is held now, and false when there is no InputControl. A short tap
// that still waits for its shot is covered by fireWanted() instead.
bool WeaponBehavior::fireHeld() const { return InputComponent && InputComponent->fireHold; }
// The frame in which the next shell is due counts: the routine that would put it in resumes
// later in that same frame.
bool WeaponBehavior::shellStepDone() const { return now() + 1e-4 > reloadEndTime + reloadTime; }

// Plays a one-shot sound on the second audio source, which several sounds share. An empty clip
// name or a missing source is silently skipped. The volume is put back to 1 first, so whatever
// another sound left there does not carry over and the division gives a scale of 1.
void WeaponBehavior::click(const std::string& clip) {
  if (!otherfx || clip.empty()) return;
  otherfx->volume = 1;
  otherfx->setClip(clip);
  otherfx->playOneShot(clip, 1 / otherfx->volume);
}

// Restarts a clip from its beginning and fades it in. The rewind matters when the clip is already
// playing or has stopped part-way, as a cross-fade alone would not ask for a fresh start. Speed is
// set before the fade so that the clip begins at the new pace.
void WeaponBehavior::rewindCrossFade(const Ref<Animation>& anim, const std::string& clip, float speed, float fade,
                                     PlayMode mode) {
  if (!anim) return;
  AnimationState* s = anim->state(clip);
  if (!s) return;
  anim->Rewind(clip);
  s->speed = speed;
  anim->CrossFade(clip, fade, mode);
}

// Changes the pace of a clip without starting it. A name the player does not have is ignored,
// which lets start() set up clips that only some weapons carry.
void WeaponBehavior::setClipSpeed(const Ref<Animation>& anim, const std::string& clip, float speed) {
  if (AnimationState* s = anim ? anim->state(clip) : nullptr) s->speed = speed;
}

// Moves a clip to a fraction of its length, 0 being the start and 1 the end, whatever its duration
// in seconds.
void WeaponBehavior::setClipNormalizedTime(const Ref<Animation>& anim, const std::string& clip, float t) {
  if (AnimationState* s = anim ? anim->state(clip) : nullptr) s->setNormalizedTime(t);
}

// A missing clip reads as 0, the same as a clip standing at its start, so the result cannot tell
// the two apart.
float WeaponBehavior::clipNormalizedTime(const Ref<Animation>& anim, const std::string& clip) const {
  const AnimationState* s = anim ? static_cast<const Animation*>(anim.get())->state(clip) : nullptr;
  return s ? s->normalizedTime() : 0.0f;
}

// Only the heading of dir counts: it is normalised here, and the reach comes from length alone, so
// dir (0, 0, 2) with length 100 still reaches 100. A direction shorter than 1e-6 is refused, since
// normalising it would divide by nearly zero. The cast to unsigned keeps the mask's bits, so the
// default bulletMask of -1 becomes all 32 layers set. No physics system also gives an empty
// result, the same as a miss.
std::optional<physics::Hit> WeaponBehavior::cast(const Vec3& from, const Vec3& dir, float length, int mask) const {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics || glm::length(dir) < 1e-6f) return std::nullopt;
  return physics->raycast(from, glm::normalize(dir), length, static_cast<uint32_t>(mask));
}

// Follows the same rules as cast() but sweeps a ball of the given radius along the path, so it can
// touch things a thin ray would pass.
std::optional<physics::Hit> WeaponBehavior::sphereCast(const Vec3& from, float radius, const Vec3& dir, float length,
                                                       int mask) const {
  auto* physics = physics::PhysicsSystem::of(engine());
  if (!physics || glm::length(dir) < 1e-6f) return std::nullopt;
  return physics->sphereCast(from, radius, glm::normalize(dir), length, static_cast<uint32_t>(mask));
}

// ---- set-up ------------------------------------------------------------------------------

void WeaponBehavior::resolveLinks() {
  // Everything here is looked up again at each selection, so links follow a player or camera that
  // has been replaced since start().
  myTransform = &gameObject();
  GameObject* camera = engine().world().findWithTag("MainCamera");
  mainCamTransform = camera;
  CameraControlComponent = camera ? camera->getComponent<fps::CameraMotion>() : nullptr;
  // With no camera component, playerObj and weaponObj keep the values they had, and the lookups
  // below go on from those.
  if (CameraControlComponent) {
    playerObj = CameraControlComponent->playerObj;
    weaponObj = CameraControlComponent->weaponObj;
  }
  AnimationComponent = gameObject().getComponent<Animation>();
  WeaponAnimationComponent = weaponMesh ? weaponMesh->getComponent<Animation>() : nullptr;
  CameraAnimationComponent = camera ? camera->getComponent<Animation>() : nullptr;
  FPSPlayerComponent = playerObj ? playerObj->getComponent<fps::PlayerCharacter>() : nullptr;
  // The player's own links are copied as a group. If no player character is found, this block is
  // passed over and the earlier values stay.
  if (fps::PlayerCharacter* pc = FPSPlayerComponent.get()) {
    FPSWalkerComponent = pc->motor;
    MouseLookComponent = pc->look;
    // The player's input is held as a general type, while the weapon needs the game's
    // InputControl. Any other kind of input gives null here, and fireHeld() then answers false.
    InputComponent = dynamic_cast<InputControl*>(pc->input.get());
    IronsightsComponent = pc->gameObject().getComponentInChildren<fps::SightsControl>(true);
    WeaponEffectsComponent = pc->gameObject().getComponentInChildren<fps::HitEffects>(true);
    WeaponPivotComponent = pc->gameObject().getComponentInChildren<fps::AimPivot>(true);
  }
  // Hit effects need not sit under the player; when none is found there, one from anywhere in the
  // world is taken.
  if (!WeaponEffectsComponent) WeaponEffectsComponent = engine().world().findObjectOfType<fps::HitEffects>();
  PlayerWeaponsComponent = weaponObj ? weaponObj->getComponent<fps::WeaponInventory>() : nullptr;
  // Cleared before the search so that a body model from an earlier selection is not kept when the
  // motor has none now.
  VisibleBodyComponent = nullptr;
  if (FPSWalkerComponent && FPSWalkerComponent->bodyModelObj)
    VisibleBodyComponent = FPSWalkerComponent->bodyModelObj->getComponent<fps::BodyModel>();
}

void WeaponBehavior::resolveAudio() {
  // This runs at start() and at each selection. Without clearing, new sources would be added
  // behind the old ones and the fixed positions used below would keep pointing at the old entries.
  aSources.clear();
  if (weaponObj)
    for (audio::AudioSource* s : weaponObj->getComponents<audio::AudioSource>()) aSources.push_back(s);
  // Gives an empty reference past the end of the list: a weapon object with two audio sources has
  // no autoFireAsource2, and users of it must check.
  auto source = [&](size_t i) { return i < aSources.size() ? aSources[i] : Ref<audio::AudioSource>(); };
  // The roles depend on the order of the sources on the weapon object: first for firing, second
  // for other sounds, third as the alternate for automatic fire. firefx and autoFireAsource1 are
  // the same source, so a change made through one shows in the other.
  otherfx = source(1);
  firefx = source(0);
  if (firefx) firefx->setClip(fireSnd);
  autoFireAsource1 = source(0);
  autoFireAsource2 = source(2);
}

// The numbered steps build on each other: the HUD, audio, shading and collider steps read links
// found in step 2. The fire flag cleared first is static, shared by all weapons, and would
// otherwise carry a press over from an earlier level.
void WeaponBehavior::start() {
  // 1.
  InputControl::shootButtonPressed = false;
  countBottleTargets();
  // 2.
  resolveLinks();
  // 3.
  if (weaponMesh) {
    // The mesh's resting position and scale are taken in its parent's space before the per-frame
    // steps can move it, so they describe the model as it was placed.
    weaponMeshInitalPos = weaponMesh->transform().localPosition();
    initialWeaponMeshScale = weaponMesh->transform().localScale();
  }
  // 4.
  ammoGuiObj = PlayerWeaponsComponent ? PlayerWeaponsComponent->ammoUiObj : nullptr;
  // AmmoText1 is the readout on the HUD object itself, while AmmoText2 collects the list found
  // through its children. Both stay empty without an inventory.
  AmmoText1 = ammoGuiObj ? ammoGuiObj->getComponent<fps::AmmoReadout>() : nullptr;
  AmmoText2.clear();
  if (ammoGuiObj)
    for (fps::AmmoReadout* r : ammoGuiObj->getComponentsInChildren<fps::AmmoReadout>(true)) AmmoText2.push_back(r);
  if (FPSPlayerComponent && !FPSPlayerComponent->showAmmo) {
    if (AmmoText1 && AmmoText1->text) AmmoText1->text->setEnabled(false);
    // Hiding the ammo touches entry 1 of the list, so the size is checked first; a HUD with a
    // single readout has no such entry.
    if (AmmoText2.size() > 1 && AmmoText2[1] && AmmoText2[1]->text) AmmoText2[1]->text->setEnabled(false);
  }
  // 5.
  resolveAudio();
  // 6. The renderers carry the materials that the shading tints.
  if (PlayerWeaponsComponent) {
    // The shade colour and the sun come from the inventory, which gives all its weapons the same
    // lighting. Without one, the weapon's own values stand.
    shadeColor = PlayerWeaponsComponent->shadeColor;
    sunLightObj = PlayerWeaponsComponent->sunLightObj;
  }
  // meshRenderers takes every renderer, while materialList leaves out ignoreMeshShading.
  // materialColors_ runs parallel to materialList, so entry i of one belongs to entry i of the
  // other and both must grow together. With three renderers of which the second is ignored,
  // meshRenderers holds three and the other two lists hold two, the last entry of each belonging
  // to the third renderer.
  meshRenderers.clear();
  materialList.clear();
  materialColors_.clear();
  if (weaponMesh)
    for (Component* r : RenderToggle::renderers(*weaponMesh, true)) {
      meshRenderers.push_back(r);
      if (ignoreMeshShading == r) continue;
      materialList.push_back(r);
      const std::optional<json> own = RenderToggle::field(*r, RenderToggle::colorField("_Color"));
      // A renderer with no readable colour still adds a default entry; skipping it would shift the
      // colours of the renderers after it.
      materialColors_.push_back(own ? detail::toColor(*own) : Color{});
    }
  // 7.
  capsule = FPSWalkerComponent ? FPSWalkerComponent->capsule : nullptr;
  // 8.
  if (!shotOrigin && muzzleFlash) muzzleFlash->transform().setLocalRotation(math::identity());
  if (muzzleFlash) muzzleRendererComponent = RenderToggle::firstRenderer(*muzzleFlash);
  if (muzzleLightObj) muzzleLightComponent = RenderToggle::light(*muzzleLightObj);
  // 9.
  if (unarmed) return;
  // 10.
  if (isMelee()) {
    // A melee weapon starts with a full count whatever value was stored, since it has no magazine
    // to load.
    bulletsLeft = bulletsPerClip;
  } else {
    if (muzzleFlash) {
      if (muzzleRendererComponent) {
        // The flash stays hidden until a shot shows it.
        muzzleRendererComponent->setEnabled(false);
        // The tint is read from the flash's own material. If the material has none,
        // muzzleFlashColor keeps its value, by default white with zero alpha.
        if (auto c = RenderToggle::field(*muzzleRendererComponent, RenderToggle::colorField("_TintColor"))) {
          PlainContext ctx;
          FieldTraits<Color>::read(*c, muzzleFlashColor, ctx);
        }
      }
      if (muzzleLightObj) setLightIntensity(0);
    }
    // Brings the stored rounds into the magazine's range: 45 rounds in a magazine of 30 become 30.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a capacity of -5 gives 0 rounds.
    bulletsLeft = std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
  }
  // 11. Fewer, bigger flashes linger longer.
  muzzleFlashReduction = projectileCount >= 2 ? 2.0f : (semiAuto ? 3.5f : 6.5f);
  // 12.
  liquidMask = bulletMask & ~(1 << 18);
  shootStartTime = -1;
  shotSpreadAmt = shotSpread;
  // The angles jump straight to their target, so the smoothing has no distance to cover when the
  // weapon first appears.
  gunAngles = gunAnglesTarget;
  if (weaponMesh) initialRollAngle = weaponMesh->transform().localEulerAngles().z;
  transform().setLocalEulerAngles(gunAngles);
  // 13.
  setClipSpeed(AnimationComponent, "RifleSprinting", -1.5f);
  if (PistolSprintAnim) setClipSpeed(AnimationComponent, "PistolSprinting", -1.5f);
  setClipSpeed(WeaponAnimationComponent, "Fire", fireAnimSpeed);
  setClipSpeed(WeaponAnimationComponent, "Ready", readyAnimSpeed);
  setClipSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed);
  // Unequal numbers mark a weapon that loads in steps, the same test as shellByShell().
  if (bulletsPerClip != bulletsToReload) setClipSpeed(WeaponAnimationComponent, "Neutral", 1.5f);
  // 14.
  initialSilentShots = silentShots;
  // A scene's negative capacity holds nothing.
  ammo = std::clamp(ammo, 0, std::max(maxAmmo, 0));
  // One loading step cannot bring more than the magazine holds. The default 50 with a magazine of
  // 30 becomes 30, and from then on shellByShell() is false for that weapon.
  bulletsToReload = std::clamp(bulletsToReload, 0, std::max(bulletsPerClip, 0));
  // Weapons with the pistol sprint pose get half the recovery time of the others, 0.2 instead of
  // 0.4.
  recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
}

// ---- selection ---------------------------------------------------------------------------

void WeaponBehavior::InitializeWeapon() {
  // 1.
  resolveLinks();
  // 2.
  resolveAudio();
  if (firefx) {
    // The player's own gun is heard flat and centred, regardless of where the source object
    // stands. As autoFireAsource1 is the same source, automatic fire shares this.
    firefx->spatialBlend = 0;
    firefx->panStereo = 0;
  }
  // resolveAudio() gives the fire sound to the first source alone; the alternate source needs the
  // same clip for the two to take turns.
  if (autoFireAsource2) autoFireAsource2->setClip(fireSnd);
  // 3.
  pullAnimState = releaseAnimState = fireOnReleaseState = false;
  // The pause between shots follows this weapon's rate, replacing the header's 0.05; with the
  // default rate it becomes 0.097.
  firingPauseMinimumTime = fireRate;
  fireHoldTimer = fireHoldMult = 0;
  capsule = FPSWalkerComponent ? FPSWalkerComponent->capsule : nullptr;
  // What this gun's trigger last saw belongs to the press before it was put away: a press
  // held through the switch fires it once it is ready.
  semiState = burstHold = fireWasHeld_ = shotRequested_ = false;
  // 4.
  if (!unarmed && !doReload && !nonReloadWeapon && ammo <= 0 && FPSWalkerComponent) FPSWalkerComponent->hideWeapon = true;
  // 5.
  if (useLight) {
    // The three lamp parts are put back to the remembered lightOn state, and each of them may be
    // absent.
    if (lightConeMesh) lightConeMesh->setEnabled(lightOn);
    if (spot) spot->setEnabled(lightOn);
    if (point) point->setEnabled(lightOn);
  }
  // 6.
  const bool canAct = ammo > 0 || doReload || meleeSwingDelay > 0;
  // The ready steps need a weapon that can do something, a level older than two seconds and a
  // switch in progress. A reloading gun passes with no reserve ammo, while a weapon with doReload
  // false, no ammo and no swing delay does not. On an early return startTime and readyTimeAmt keep
  // their previous values.
  if (unarmed || !canAct || engine().time().timeSinceLevelLoad <= 2 || !switching()) return;
  // 7.
  stopRoutine("Reload");
  // A stopped routine does not reach its own ending, so the shared reloading flag has to be
  // cleared here; otherwise the newly drawn weapon would count as reloading.
  setReloading(false);
  // The ready delay is measured from this moment, with readyTimeAmt as its length.
  startTime = static_cast<float>(now());
  gunAngles = gunAnglesTarget;
  transform().setLocalEulerAngles(gunAngles);
  // 8.
  if ((fireOnRelease || bulletsPerClip != bulletsToReload) && WeaponAnimationComponent) {
    WeaponAnimationComponent->playAutomatically = true;
    // Both clips are placed at their end so that one cut short by the last switch counts as
    // finished. This matters to weapons that fire on release or load in steps.
    setClipNormalizedTime(WeaponAnimationComponent, "Ready", 1);
    setClipNormalizedTime(WeaponAnimationComponent, "Fire", 1);
  }
  // 9.
  if (isOffhandThrow) {
    // The flag serves for one selection and is cleared as it is used. Coming back from an off-hand
    // throw shortens the delay, by default 0.6 times 0.4, or 0.24, and returns before the ready
    // sound and clip.
    isOffhandThrow = false;
    readyTimeAmt = readyTime * offhandThrowReadyMod;
    return;
  }
  // 10.
  readyTimeAmt = readyTime;
  // The ready sound plays even while an off-hand throw is active; just the clip below is held back
  // then.
  click(readySnd);
  if (!(PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive))
    rewindCrossFade(WeaponAnimationComponent, "Ready", readyAnimSpeed, 0.35f);
}

// Forgets a pull in progress without firing: the state flags and the hold time go back to zero, as
// at selection. pullTimer and releaseTimer are left as they are.
void WeaponBehavior::CancelWeaponPull() {
  pullAnimState = releaseAnimState = fireOnReleaseState = false;
  fireHoldTimer = fireHoldMult = 0;
}

// ---- registry ----------------------------------------------------------------------------

void WeaponBehavior::describe(TypeBuilder<WeaponBehavior>& t) {
  // The shared counts and tuning come from FirearmState, registered as its base.
  using W = WeaponBehavior;
  // Each string is the name by which the registry knows the field, apart from the C++ member. The
  // compiler does not compare the two, so renaming a member leaves the string to be checked by
  // hand.
  t.field("playerObj", &W::playerObj).field("weaponObj", &W::weaponObj).field("ammoGuiObj", &W::ammoGuiObj);
  t.field("AmmoText1", &W::AmmoText1).field("AmmoText2", &W::AmmoText2).field("myTransform", &W::myTransform);
  t.field("mainCamTransform", &W::mainCamTransform).field("FPSWalkerComponent", &W::FPSWalkerComponent);
  t.field("PlayerWeaponsComponent", &W::PlayerWeaponsComponent);
  t.field("IronsightsComponent", &W::IronsightsComponent).field("FPSPlayerComponent", &W::FPSPlayerComponent);
  t.field("InputComponent", &W::InputComponent).field("MouseLookComponent", &W::MouseLookComponent);
  t.field("WeaponEffectsComponent", &W::WeaponEffectsComponent);
  t.field("CameraControlComponent", &W::CameraControlComponent);
  t.field("WeaponPivotComponent", &W::WeaponPivotComponent);
  t.field("VisibleBodyComponent", &W::VisibleBodyComponent).field("weaponDropObj", &W::weaponDropObj);
  t.field("weaponMesh", &W::weaponMesh).field("initialWeaponMeshScale", &W::initialWeaponMeshScale);
  t.field("thirdpersonState", &W::thirdpersonState).field("weaponMeshInitalPos", &W::weaponMeshInitalPos);
  t.field("AnimationComponent", &W::AnimationComponent);
  t.field("WeaponAnimationComponent", &W::WeaponAnimationComponent);
  t.field("CameraAnimationComponent", &W::CameraAnimationComponent).field("cycleSelect", &W::cycleSelect);
  t.field("droppable", &W::droppable).field("addsToTotalWeaps", &W::addsToTotalWeaps);
  // The range here cannot know the magazine size, so its upper end is open and start() applies the
  // real limit.
  t.field("bulletsToReload", &W::bulletsToReload, Range{0, std::numeric_limits<int>::max()});
  // A hit never heals, a shot reaches somewhere, a weapon fires at some pace.
  t.field("damage", &W::damage, Range{0, 1'000'000});
  t.field("damageAmt", &W::damageAmt).field("force", &W::force, Range{0, 1'000'000});
  t.field("range", &W::range, Range{0.01, 100'000});
  // fireRate is the pause between shots, not shots per second: 0.097 gives about ten shots a
  // second, and a larger number means slower fire.
  t.field("rangeAmt", &W::rangeAmt).field("fireRate", &W::fireRate, Range{0, 60});
  // At least one projectile per shot; from two upwards start() also picks the slower flash fade.
  t.field("projectileCount", &W::projectileCount, Range{1, 100}).field("hitCount", &W::hitCount);
  t.field("projectilePoolIndex", &W::projectilePoolIndex).field("projSpawnForward", &W::projSpawnForward);
  t.field("projectile", &W::projectile).field("projBody", &W::projBody);
  t.field("projectileForce", &W::projectileForce).field("pullProjectileForce", &W::pullProjectileForce);
  t.field("minimumProjForce", &W::minimumProjForce).field("projectileForceAmt", &W::projectileForceAmt);
  t.field("projRotUp", &W::projRotUp).field("projRotSide", &W::projRotSide);
  t.field("fireOnRelease", &W::fireOnRelease).field("fireOnReleaseState", &W::fireOnReleaseState);
  t.field("doReleaseFire", &W::doReleaseFire).field("doCamReleaseAnim1", &W::doCamReleaseAnim1);
  t.field("CamReleaseAnim1speed", &W::CamReleaseAnim1speed).field("doCamReleaseAnim2", &W::doCamReleaseAnim2);
  t.field("CamReleaseAnim2speed", &W::CamReleaseAnim2speed).field("doCamPullAnim1", &W::doCamPullAnim1);
  t.field("CamPullAnim1speed", &W::CamPullAnim1speed).field("doCamPullAnim2", &W::doCamPullAnim2);
  t.field("CamPullAnim2speed", &W::CamPullAnim2speed).field("useWeaponKick", &W::useWeaponKick);
  t.field("pullTime", &W::pullTime).field("pullTimer", &W::pullTimer).field("releaseTime", &W::releaseTime);
  t.field("releaseTimer", &W::releaseTimer).field("maxHoldTime", &W::maxHoldTime);
  t.field("fireHoldTimer", &W::fireHoldTimer).field("fireHoldMult", &W::fireHoldMult);
  t.field("pullAnimState", &W::pullAnimState).field("releaseAnimState", &W::releaseAnimState);
  t.field("fuseTime", &W::fuseTime).field("fireModeSelectable", &W::fireModeSelectable);
  t.field("fireModeState", &W::fireModeState).field("semiAuto", &W::semiAuto);
  t.field("semiState", &W::semiState).field("burstFire", &W::burstFire);
  t.field("burstAndAuto", &W::burstAndAuto).field("burstShots", &W::burstShots);
  t.field("burstState", &W::burstState).field("burstShotsFired", &W::burstShotsFired);
  t.field("burstHold", &W::burstHold).field("silentShots", &W::silentShots);
  t.field("initialSilentShots", &W::initialSilentShots).field("fireableUnderwater", &W::fireableUnderwater);
  t.field("waterFireState", &W::waterFireState).field("unarmed", &W::unarmed).field("doReload", &W::doReload);
  t.field("nonReloadWeapon", &W::nonReloadWeapon).field("swingSide", &W::swingSide);
  t.field("shootStartTime", &W::shootStartTime).field("showAimingCrosshair", &W::showAimingCrosshair);
  t.field("showZoomedCrosshair", &W::showZoomedCrosshair).field("meleeSwingDelay", &W::meleeSwingDelay);
  t.field("offhandMeleeAttack", &W::offhandMeleeAttack).field("meleeAttackTime", &W::meleeAttackTime);
  t.field("offhandMeleeDelay", &W::offhandMeleeDelay).field("offhandMeleeRange", &W::offhandMeleeRange);
  t.field("offhandMeleeDamage", &W::offhandMeleeDamage).field("allowDownwardMelee", &W::allowDownwardMelee);
  t.field("meleeIfNoAmmo", &W::meleeIfNoAmmo).field("lastMeleeTime", &W::lastMeleeTime);
  t.field("meleeBlendState", &W::meleeBlendState).field("meleeActive", &W::meleeActive);
  t.field("dropWillDupe", &W::dropWillDupe).field("blockRoll", &W::blockRoll);
  t.field("weaponBackstabXPosition", &W::weaponBackstabXPosition);
  t.field("weaponBackstabYPosition", &W::weaponBackstabYPosition);
  t.field("weaponBackstabZPosition", &W::weaponBackstabZPosition).field("backstabRoll", &W::backstabRoll);
  t.field("weapRollAmt", &W::weapRollAmt).field("strafeSmoothed", &W::strafeSmoothed);
  t.field("verticalDZUpper", &W::verticalDZUpper).field("verticalDZLower", &W::verticalDZLower);
  t.field("horizontalDZ", &W::horizontalDZ).field("zoomIsBlock", &W::zoomIsBlock);
  t.field("canJumpZoom", &W::canJumpZoom).field("hitCancelsBlock", &W::hitCancelsBlock);
  t.field("slomoBackstab", &W::slomoBackstab).field("blockDefenseAmt", &W::blockDefenseAmt);
  t.field("blockCoverage", &W::blockCoverage).field("onlyBlockMelee", &W::onlyBlockMelee);
  t.field("shootFromBlock", &W::shootFromBlock).field("idleSwayAmt", &W::idleSwayAmt);
  t.field("swimIdleSwayAmt", &W::swimIdleSwayAmt).field("zoomIdleSwayAmt", &W::zoomIdleSwayAmt);
  t.field("pivotWhenZoomed", &W::pivotWhenZoomed).field("PistolSprintAnim", &W::PistolSprintAnim);
  t.field("verticalWeapon", &W::verticalWeapon).field("hideAnimState", &W::hideAnimState);
  t.field("zBobWalk", &W::zBobWalk).field("zBobSprint", &W::zBobSprint).field("pivotBob", &W::pivotBob);
  t.field("pivotBobSpeed", &W::pivotBobSpeed).field("doWeaponRoll", &W::doWeaponRoll);
  t.field("rollRot", &W::rollRot).field("rollNeutralAngle", &W::rollNeutralAngle);
  t.field("rollVel", &W::rollVel).field("rollBobAmt", &W::rollBobAmt);
  t.field("initialRollAngle", &W::initialRollAngle).field("rollSmoothSpeed", &W::rollSmoothSpeed);
  t.field("rollSmoothSpeedAmt", &W::rollSmoothSpeedAmt).field("rollSwayAmt", &W::rollSwayAmt);
  t.field("zoomRollBob", &W::zoomRollBob).field("walkRollBob", &W::walkRollBob);
  t.field("sprintRollBob", &W::sprintRollBob).field("strafeRoll", &W::strafeRoll);
  t.field("strafeSideUnzoom", &W::strafeSideUnzoom).field("strafeSideZoom", &W::strafeSideZoom);
  t.field("strafeSideSprint", &W::strafeSideSprint).field("fireAnimSpeed", &W::fireAnimSpeed);
  t.field("fireAnimFadeSpeed", &W::fireAnimFadeSpeed).field("meleeAnimSpeed", &W::meleeAnimSpeed);
  t.field("PullAnimSpeed", &W::PullAnimSpeed).field("bulletMask", &W::bulletMask);
  // A stored liquidMask is replaced in start(), which derives it from bulletMask for every weapon
  // but the empty hands. To change what it covers, change bulletMask.
  t.field("liquidMask", &W::liquidMask).field("gunAngleVel", &W::gunAngleVel);
  // gunAnglesTarget is the value to set: gunAngles is overwritten from it at start() and at each
  // switch.
  t.field("gunAnglesTarget", &W::gunAnglesTarget).field("gunAngles", &W::gunAngles);
  t.field("canShoot", &W::canShoot).field("shooting", &W::shooting);
  t.field("sprintAnimState", &W::sprintAnimState).field("sprintState", &W::sprintState);
  t.field("recoveryTime", &W::recoveryTime).field("horizontal", &W::horizontal);
  t.field("vertical", &W::vertical).field("bulletsNeeded", &W::bulletsNeeded);
  t.field("bulletsReloaded", &W::bulletsReloaded).field("reloadTime", &W::reloadTime);
  t.field("reloadStartTime", &W::reloadStartTime).field("reloadState", &W::reloadState);
  t.field("sprintReloadState", &W::sprintReloadState).field("reloadEndTime", &W::reloadEndTime);
  t.field("reloadAnimSpeed", &W::reloadAnimSpeed).field("shellRldAnimSpeed", &W::shellRldAnimSpeed);
  t.field("readyAnimSpeed", &W::readyAnimSpeed).field("readyTime", &W::readyTime);
  t.field("offhandThrowReadyMod", &W::offhandThrowReadyMod).field("readyTimeAmt", &W::readyTimeAmt);
  t.field("recoveryTimeAmt", &W::recoveryTimeAmt).field("startTime", &W::startTime);
  t.field("reloadLastTime", &W::reloadLastTime).field("reloadLastStartTime", &W::reloadLastStartTime);
  t.field("lastReload", &W::lastReload).field("cantFireState", &W::cantFireState);
  t.field("shotOrigin", &W::shotOrigin).field("origin", &W::origin).field("direction", &W::direction);
  t.field("shotOriginDist", &W::shotOriginDist).field("weaponLookDirection", &W::weaponLookDirection);
  t.field("lookDirection", &W::lookDirection).field("muzzleFlash", &W::muzzleFlash);
  t.field("muzzleFlashReduction", &W::muzzleFlashReduction).field("muzzleFlashColor", &W::muzzleFlashColor);
  t.field("muzzleLightObj", &W::muzzleLightObj).field("muzzleLightDelay", &W::muzzleLightDelay);
  t.field("muzzleLightReduction", &W::muzzleLightReduction);
  t.field("muzzleRendererComponent", &W::muzzleRendererComponent);
  t.field("muzzleLightComponent", &W::muzzleLightComponent);
  t.field("muzzleSmokeComponent", &W::muzzleSmokeComponent);
  t.field("muzzleLightIntensity", &W::muzzleLightIntensity).field("useBarrelSmoke", &W::useBarrelSmoke);
  t.field("barrelSmokeShots", &W::barrelSmokeShots).field("smokeForward", &W::smokeForward);
  t.field("barrelSmokeOffset", &W::barrelSmokeOffset).field("bulletsJustFired", &W::bulletsJustFired);
  t.field("emitBarrelSmoke", &W::emitBarrelSmoke).field("barrelSmokeTime", &W::barrelSmokeTime);
  t.field("useMuzzleSmoke", &W::useMuzzleSmoke).field("muzzleSmokeOffset", &W::muzzleSmokeOffset);
  t.field("muzzleSmokeColor", &W::muzzleSmokeColor).field("muzzleSmokeAlpha", &W::muzzleSmokeAlpha);
  t.field("useTracers", &W::useTracers).field("tracerOffset", &W::tracerOffset);
  t.field("tracerDist", &W::tracerDist).field("tracerSwimDist", &W::tracerSwimDist);
  t.field("tracerDistTp", &W::tracerDistTp).field("capsule", &W::capsule);
  t.field("shadeWeapon", &W::shadeWeapon).field("manualShadingMode", &W::manualShadingMode);
  t.field("shaded", &W::shaded).field("sunLightObj", &W::sunLightObj).field("litPos", &W::litPos);
  // The renderer lists are rebuilt in start(), so entries stored for them do not survive;
  // ignoreMeshShading is the one that shapes the result.
  t.field("ignoreMeshShading", &W::ignoreMeshShading).field("meshRenderers", &W::meshRenderers);
  t.field("materialList", &W::materialList).field("updateInterval", &W::updateInterval);
  t.field("lastUpdate", &W::lastUpdate).field("shadeColor", &W::shadeColor);
  t.field("smoothedColor", &W::smoothedColor).field("initSpec", &W::initSpec);
  t.field("smoothedSpec", &W::smoothedSpec).field("shotSpread", &W::shotSpread);
  t.field("shotSpreadAmt", &W::shotSpreadAmt).field("kickRotation", &W::kickRotation);
  t.field("kickUp", &W::kickUp).field("kickSide", &W::kickSide).field("kickRoll", &W::kickRoll);
  t.field("kickRollState", &W::kickRollState).field("kickUpAmt", &W::kickUpAmt);
  t.field("kickSideAmt", &W::kickSideAmt).field("kickRollAmt", &W::kickRollAmt);
  t.field("useViewClimb", &W::useViewClimb).field("viewClimbUp", &W::viewClimbUp);
  t.field("viewClimbSide", &W::viewClimbSide).field("viewClimbRight", &W::viewClimbRight);
  t.field("useRecoilIncrease", &W::useRecoilIncrease).field("shotsBeforeRecoil", &W::shotsBeforeRecoil);
  t.field("viewKickIncrease", &W::viewKickIncrease).field("aimDirRecoilIncrease", &W::aimDirRecoilIncrease);
  t.field("spawnShell", &W::spawnShell).field("shellRBPoolIndex", &W::shellRBPoolIndex);
  t.field("shell", &W::shell).field("shell2", &W::shell2);
  t.field("shellEjectDirection", &W::shellEjectDirection).field("shellEjectPosition", &W::shellEjectPosition);
  t.field("shellEjectPositionZoom", &W::shellEjectPositionZoom).field("shellEjectPos", &W::shellEjectPos);
  t.field("shellScale", &W::shellScale).field("shellEjectDelay", &W::shellEjectDelay);
  t.field("shellForce", &W::shellForce).field("shellUp", &W::shellUp).field("shellSide", &W::shellSide);
  t.field("shellForward", &W::shellForward).field("shellRotateUp", &W::shellRotateUp);
  t.field("shellRotateSide", &W::shellRotateSide).field("shellDuration", &W::shellDuration);
  // The sources are found anew by resolveAudio(), so their order on the weapon object decides the
  // roles, not values stored here.
  t.field("aSources", &W::aSources).field("firefx", &W::firefx).field("otherfx", &W::otherfx);
  t.field("fireSnd", &W::fireSnd).field("meleeSnd", &W::meleeSnd).field("fireVol", &W::fireVol);
  t.field("reloadSnd", &W::reloadSnd).field("reloadLastSnd", &W::reloadLastSnd);
  t.field("noammoSnd", &W::noammoSnd).field("readySnd", &W::readySnd).field("pullSnd", &W::pullSnd);
  t.field("blockSound", &W::blockSound).field("nextFireTime", &W::nextFireTime);
  t.field("schedulingTime", &W::schedulingTime).field("lastFireTime", &W::lastFireTime);
  // Stored values are replaced by fireRate when the weapon is selected.
  t.field("firingPauseMinimumTime", &W::firingPauseMinimumTime);
  t.field("autoFireAsource1", &W::autoFireAsource1).field("autoFireAsource2", &W::autoFireAsource2);
  t.field("curAutofireAsource", &W::curAutofireAsource).field("firePitch", &W::firePitch);
  t.field("useLight", &W::useLight).field("lightBaseObj", &W::lightBaseObj);
  t.field("flipLightFacing", &W::flipLightFacing).field("lightOnState", &W::lightOnState);
  t.field("useZoomSwitch", &W::useZoomSwitch).field("lightOn", &W::lightOn);
  t.field("lightConeMesh", &W::lightConeMesh).field("spot", &W::spot).field("point", &W::point);
  t.field("totalTarget", &W::totalTarget).field("addRewards", &W::addRewards);
  t.field("gameplayController", &W::gameplayController).field("soundController", &W::soundController);
  t.field("Total_Bullets", &W::Total_Bullets).field("Remaining_bullets", &W::Remaining_bullets);
  t.field("bottleReward", &W::bottleReward).field("totalBottlesReward", &W::totalBottlesReward);
  t.field("levelCompletedBool", &W::levelCompletedBool);
  // These can be called by name from outside the class, so the strings are part of its interface.
  t.op("InitializeWeapon", &W::InitializeWeapon).op("CancelWeaponPull", &W::CancelWeaponPull);
  t.op("Fire", &W::Fire).op("CheckForReload", &W::CheckForReload).op("MuzzFlash", &W::MuzzFlash);
  // The names have to match the strings used to start and stop the routines, such as the "Reload"
  // that InitializeWeapon() stops.
  t.routine("FireOneShot", &W::FireOneShot).routine("Reload", &W::Reload).routine("SpawnShell", &W::SpawnShell);
}
