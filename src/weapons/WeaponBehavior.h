#pragma once
// The behaviour of every weapon the player can hold: firearms, the thrown grenade, melee
// weapons and the empty-hands slot. The selected weapon reads the fire and grenade buttons
// every frame, decides its pose, fires on the audio clock, resolves hits by layer, reloads
// and ejects shells, and drives the weapon and camera clips.
//
// Set-up and selection are in WeaponBehavior.cpp, firing and hit resolution in
// WeaponBehaviorFire.cpp, reload and shells in WeaponBehaviorReload.cpp, the per-frame
// control in WeaponBehaviorUpdate.cpp; the bottle-target rules and the game's HUD counters
// (WeaponBehaviorBottles.cpp) and the purely visual steps (WeaponBehaviorPresentation.cpp)
// are called from the points where they belong.
#include <optional>
#include <string>
#include <vector>

#include "core/GameplayController.h"
#include "frontend/SoundController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/fps/AimPivot.h"
#include "platform/fps/AmmoReadout.h"
#include "platform/fps/BodyModel.h"
#include "platform/fps/CameraMotion.h"
#include "platform/fps/FirearmState.h"
#include "platform/fps/HitEffects.h"
#include "platform/fps/LookControl.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/SightsControl.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Text.h"
#include "weapons/InputControl.h"

class BottleTally;

class WeaponBehavior : public platform::fps::FirearmState {
 public:
  struct Ray {
    platform::Vec3 origin{0};
    platform::Vec3 direction{0, 0, 1};
    // The distance is in multiples of the direction's length, so it is a true distance only for a
    // unit direction: with direction (0, 0, 2), getPoint(3) lies 6 units from the origin.
    platform::Vec3 getPoint(float distance) const { return origin + direction * distance; }
  };

  // Links, resolved at set-up (transforms are held through their objects).
  platform::Ref<platform::GameObject> playerObj;
  platform::Ref<platform::GameObject> weaponObj;
  platform::Ref<platform::GameObject> ammoGuiObj;
  platform::Ref<platform::fps::AmmoReadout> AmmoText1;
  std::vector<platform::Ref<platform::fps::AmmoReadout>> AmmoText2;
  platform::Ref<platform::GameObject> myTransform;
  platform::Ref<platform::GameObject> mainCamTransform;
  platform::Ref<platform::fps::PlayerMotor> FPSWalkerComponent;
  platform::Ref<platform::fps::WeaponInventory> PlayerWeaponsComponent;
  platform::Ref<platform::fps::SightsControl> IronsightsComponent;
  platform::Ref<platform::fps::PlayerCharacter> FPSPlayerComponent;
  platform::Ref<InputControl> InputComponent;
  platform::Ref<platform::fps::LookControl> MouseLookComponent;
  platform::Ref<platform::fps::HitEffects> WeaponEffectsComponent;
  platform::Ref<platform::fps::CameraMotion> CameraControlComponent;
  platform::Ref<platform::fps::AimPivot> WeaponPivotComponent;
  platform::Ref<platform::fps::BodyModel> VisibleBodyComponent;
  platform::Ref<platform::GameObject> weaponDropObj;
  platform::Ref<platform::GameObject> weaponMesh;
  platform::Vec3 initialWeaponMeshScale{1, 1, 1};
  bool thirdpersonState = false;
  platform::Vec3 weaponMeshInitalPos{0, 0, 0};
  platform::Ref<platform::Animation> AnimationComponent;
  platform::Ref<platform::Animation> WeaponAnimationComponent;
  platform::Ref<platform::Animation> CameraAnimationComponent;
  // Inventory identity (haveWeapon and weaponNumber live in FirearmState).
  bool cycleSelect = true;
  bool droppable = true;
  bool addsToTotalWeaps = true;
  // Ammunition (ammo, bulletsLeft, bulletsPerClip and maxAmmo live in FirearmState).
  int bulletsToReload = 50;
  // Damage, range and rate.
  int damage = 10;
  // Working copy that HitObject refills from damage on every hit, so a value written here does not
  // outlast the next hit.
  float damageAmt = 0;
  // HitObject divides this by a hundred fixed steps: 200 at a 0.02 s step pushes with 100 times
  // the hit direction.
  int force = 200;
  // Length of the aim cast as well as of the shot itself, so it also limits how far away a bottle
  // target can be broken.
  float range = 100;
  float rangeAmt = 0;
  // Seconds between shots, not shots per second: 0.097 is about 10 shots a second, and a larger
  // value fires more slowly.
  float fireRate = 0.097f;
  // Pellets per shot. The round is spent once before the pellet loop, so 8 pellets still cost one
  // round.
  int projectileCount = 1;
  // Counts the pellets of the current shot that struck flesh. FireOneShot sets it back to zero,
  // and HitObject draws the blood effect only when it reaches 1.
  int hitCount = 0;
  // Projectile launch.
  int projectilePoolIndex = 0;
  // Distance ahead of the view, or of the player in third person, at which a projectile appears;
  // while dzAiming() holds, a fixed 0.5 is used instead.
  float projSpawnForward = 0.5f;
  platform::Ref<platform::GameObject> projectile;
  platform::Ref<platform::Rigidbody> projBody;
  float projectileForce = 0;
  // When set, the launch impulse is projectileForce * fireHoldMult + minimumProjForce: a force of
  // 20 at half hold with the 1.5 minimum gives 11.5. When clear, the full projectileForce is used
  // whatever the hold.
  bool pullProjectileForce = false;
  float minimumProjForce = 1.5f;
  float projectileForceAmt = 0;
  // If either this or projRotSide is above zero, the launch applies both torques, each drawn
  // between its value and one and a half times that value.
  float projRotUp = 0;
  float projRotSide = 0;
  // Pull and release (weapons that fire on release).
  bool fireOnRelease = false;
  bool fireOnReleaseState = false;
  // Lets Fire pass the canShoot, switching and recovery checks, but not the ready time counted
  // from startTime. Fire clears it once the shot has started, unless the player is holding an
  // object.
  bool doReleaseFire = false;
  bool doCamReleaseAnim1 = false;
  float CamReleaseAnim1speed = 1;
  bool doCamReleaseAnim2 = false;
  float CamReleaseAnim2speed = 1;
  bool doCamPullAnim1 = false;
  float CamPullAnim1speed = 1;
  bool doCamPullAnim2 = false;
  float CamPullAnim2speed = 1;
  bool useWeaponKick = true;
  float pullTime = 0.5f;
  float pullTimer = 0.5f;
  float releaseTime = 0.5f;
  float releaseTimer = 0.5f;
  float maxHoldTime = 3;
  float fireHoldTimer = 0;
  // Scales a projectile's added damage, speed factor and fuse, and its impulse when
  // pullProjectileForce is set. The launch sets it back to zero, so every throw has to build it up
  // afresh.
  float fireHoldMult = 0;
  bool pullAnimState = false;
  bool releaseAnimState = false;
  // Longest fuse before the fixed 0.2 s is added. Holding shortens it: with 2, no hold gives 2.2
  // s, half hold 1.2 s and full hold 0.2 s.
  float fuseTime = 2;
  // Fire modes and weapon kind.
  bool fireModeSelectable = false;
  bool fireModeState = false;
  bool semiAuto = false;
  // Fire refuses to shoot while this and semiAuto are both set, which is what limits a
  // semi-automatic weapon to one shot until the flag is cleared.
  bool semiState = false;
  bool burstFire = false;
  bool burstAndAuto = false;
  int burstShots = 3;
  bool burstState = false;
  int burstShotsFired = 0;
  bool burstHold = false;
  // Fire overwrites this with initialSilentShots on every accepted shot, so a lasting change
  // belongs in that field.
  bool silentShots = false;
  bool initialSilentShots = false;
  bool fireableUnderwater = true;
  bool waterFireState = false;
  bool unarmed = false;
  // Chooses the counter a shot draws on: bulletsLeft when set, ammo directly when clear. Fire's
  // empty check and FireOneShot's spending both follow it and must stay in step.
  bool doReload = true;
  bool nonReloadWeapon = false;
  // Remembers which side swings next. A left swing sets it and a right swing clears it; a backstab
  // goes right whatever it holds.
  bool swingSide = false;
  // A time well before the start, so the slow-motion spacing check in Fire does not hold back the
  // first shot.
  float shootStartTime = -16;
  bool showAimingCrosshair = true;
  bool showZoomedCrosshair = false;
  // Melee.
  float meleeSwingDelay = 0;
  bool offhandMeleeAttack = false;
  float meleeAttackTime = 0.3f;
  float offhandMeleeDelay = 0.15f;
  float offhandMeleeRange = 1.5f;
  float offhandMeleeDamage = 100;
  bool allowDownwardMelee = true;
  bool meleeIfNoAmmo = false;
  float lastMeleeTime = 0;
  bool meleeBlendState = false;
  bool meleeActive = false;
  bool dropWillDupe = false;
  // View placement, block, sway and bob tuning (the framework's share lives in FirearmState).
  float blockRoll = 30;
  float weaponBackstabXPosition = -0.07f;
  float weaponBackstabYPosition = 0.032f;
  float weaponBackstabZPosition = 0;
  float backstabRoll = 30;
  float weapRollAmt = 1;
  float strafeSmoothed = 0;
  float verticalDZUpper = 31;
  float verticalDZLower = 12;
  float horizontalDZ = 48;
  bool zoomIsBlock = false;
  bool canJumpZoom = false;
  bool hitCancelsBlock = true;
  bool slomoBackstab = true;
  float blockDefenseAmt = 0.5f;
  float blockCoverage = 0.45f;
  bool onlyBlockMelee = false;
  bool shootFromBlock = false;
  float idleSwayAmt = 1;
  float swimIdleSwayAmt = 1;
  float zoomIdleSwayAmt = 1;
  bool pivotWhenZoomed = true;
  bool PistolSprintAnim = false;
  bool verticalWeapon = false;
  bool hideAnimState = false;
  float zBobWalk = 0.5f;
  float zBobSprint = 0.5f;
  float pivotBob = 2;
  float pivotBobSpeed = 1;
  // Weapon roll.
  bool doWeaponRoll = true;
  float rollRot = 0;
  float rollNeutralAngle = 0;
  float rollVel = 0;
  float rollBobAmt = 0;
  float initialRollAngle = 0;
  float rollSmoothSpeed = 0.15f;
  float rollSmoothSpeedAmt = 0;
  float rollSwayAmt = 30;
  float zoomRollBob = 6;
  float walkRollBob = 1.5f;
  float sprintRollBob = 3.5f;
  float strafeRoll = 0.5f;
  float strafeSideUnzoom = 0.5f;
  float strafeSideZoom = 0.2f;
  float strafeSideSprint = 0.2f;
  // Animation speeds.
  float fireAnimSpeed = 1;
  float fireAnimFadeSpeed = 0.35f;
  float meleeAnimSpeed = 1;
  float PullAnimSpeed = 1;
  // Masks.
  int bulletMask = -1;
  // Mask for the second cast, which starts where a shot struck an object tagged "Water" and looks
  // for what lies beneath the surface.
  int liquidMask = 0;
  // Gun angles.
  platform::Vec3 gunAngleVel{0, 0, 0};
  platform::Vec3 gunAnglesTarget{0, 0, 0};
  platform::Vec3 gunAngles{0, 0, 0};
  // Readiness.
  bool canShoot = true;
  bool shooting = false;
  bool sprintAnimState = false;
  bool sprintState = false;
  float recoveryTime = 0;
  float horizontal = 0;
  float vertical = 0;
  // Reload and readiness timing.
  int bulletsNeeded = 0;
  int bulletsReloaded = 0;
  float reloadTime = 1.75f;
  float reloadStartTime = 0;
  bool reloadState = false;
  bool sprintReloadState = false;
  float reloadEndTime = 0;
  float reloadAnimSpeed = 1.15f;
  float shellRldAnimSpeed = 0.7f;
  float readyAnimSpeed = 1;
  float readyTime = 0.6f;
  float offhandThrowReadyMod = 0.4f;
  // Fire waits until now() is past startTime plus this, and no flag skips that wait.
  float readyTimeAmt = 0;
  // Fire waits until now() is past recoveryTime plus this, unless doReleaseFire is set.
  float recoveryTimeAmt = 0;
  float startTime = 0;
  float reloadLastTime = 1.2f;
  float reloadLastStartTime = 0;
  bool lastReload = false;
  // Allows one dry click when firing is refused under water. Fire clears it with the click, so a
  // held trigger does not click every frame.
  bool cantFireState = false;
  // Shot geometry.
  platform::Ref<platform::GameObject> shotOrigin;
  platform::Vec3 origin{0, 0, 0};
  // The current pellet's spray direction in world space, rewritten for each pellet. Its length is
  // 1 or slightly more, as SprayDirection does not normalise it.
  platform::Vec3 direction{0, 0, 0};
  float shotOriginDist = 0.5f;
  Ray weaponRay{};
  platform::Vec3 weaponLookDirection{0, 0, 1};
  // Unit direction from the player's chest to the point under the aim, worked out again for each
  // pellet. Third-person shots, tracers and launches follow it.
  platform::Vec3 lookDirection{0, 0, 1};
  // Muzzle flash and light.
  platform::Ref<platform::GameObject> muzzleFlash;
  float muzzleFlashReduction = 6.5f;
  // The alpha starts at zero, and MuzzFlash sets it to between 0.4 and 0.5 for each shot.
  platform::Color muzzleFlashColor{1, 1, 1, 0};
  platform::Ref<platform::GameObject> muzzleLightObj;
  float muzzleLightDelay = 0.1f;
  float muzzleLightReduction = 100;
  platform::Ref<platform::Component> muzzleRendererComponent;
  platform::Ref<platform::Component> muzzleLightComponent;
  platform::Ref<platform::Component> muzzleSmokeComponent;
  float muzzleLightIntensity = 0;
  // Smoke and tracers.
  bool useBarrelSmoke = true;
  int barrelSmokeShots = 0;
  float smokeForward = 0.15f;
  platform::Vec3 barrelSmokeOffset{0, 0, 0};
  // Length of the current string of shots, which drives the growth of spread and view climb once
  // it passes shotsBeforeRecoil. Melee swings do not add to it.
  int bulletsJustFired = 0;
  bool emitBarrelSmoke = false;
  float barrelSmokeTime = 0;
  bool useMuzzleSmoke = true;
  platform::Vec3 muzzleSmokeOffset{0, 0, 0};
  platform::Color muzzleSmokeColor{1, 1, 1, 1};
  float muzzleSmokeAlpha = 0.25f;
  bool useTracers = true;
  platform::Vec3 tracerOffset{0, 0, 0};
  float tracerDist = 0;
  float tracerSwimDist = 0;
  float tracerDistTp = 0;
  // The player's body collider.
  platform::Ref<platform::CapsuleCollider> capsule;
  // Shading.
  bool shadeWeapon = false;
  bool manualShadingMode = false;
  bool shaded = false;
  platform::Ref<platform::GameObject> sunLightObj;
  platform::Vec3 litPos{0, 0, 0};
  platform::Ref<platform::Component> ignoreMeshShading;
  std::vector<platform::Ref<platform::Component>> meshRenderers{};
  std::vector<platform::Ref<platform::Component>> materialList{};
  float updateInterval = 0.25f;
  float lastUpdate = 0;
  platform::Color shadeColor{1, 1, 1, 1};
  platform::Color smoothedColor{1, 1, 1, 1};
  float initSpec = 0;
  float smoothedSpec = 0;
  // Spread and recoil.
  float shotSpread = 0;
  // Result of the last SprayDirection call: shotSpread after the zoom, fire mode and crouch
  // factors, but before the growth over a string of shots.
  float shotSpreadAmt = 0;
  platform::Quat kickRotation{1, 0, 0, 0};
  float kickUp = 7;
  float kickSide = 2;
  float kickRoll = 15;
  bool kickRollState = false;
  float kickUpAmt = 0;
  float kickSideAmt = 0;
  float kickRollAmt = 20;
  bool useViewClimb = false;
  float viewClimbUp = 1;
  float viewClimbSide = 1;
  float viewClimbRight = 0.75f;
  bool useRecoilIncrease = false;
  // Shots in a string that keep the flat 1.2 factor; growth starts with the next one, the fifth at
  // a value of 4.
  int shotsBeforeRecoil = 4;
  // Divides the exponent of view climb growth, so a larger value makes the climb grow more slowly.
  float viewKickIncrease = 1.75f;
  // Divides the exponent of spread growth in the same way: 2 gives a power of 0.6, while 4 would
  // give 0.3 and a flatter rise.
  float aimDirRecoilIncrease = 2;
  // Shell ejection.
  bool spawnShell = false;
  int shellRBPoolIndex = 0;
  platform::Ref<platform::GameObject> shell;
  platform::Ref<platform::GameObject> shell2;
  platform::Vec3 shellEjectDirection{0, 0, 0};
  platform::Ref<platform::GameObject> shellEjectPosition;
  platform::Ref<platform::GameObject> shellEjectPositionZoom;
  platform::Ref<platform::GameObject> shellEjectPos;
  platform::Vec3 shellScale{1, 1, 1};
  float shellEjectDelay = 0;
  float shellForce = 0.2f;
  float shellUp = 0.75f;
  float shellSide = 1;
  float shellForward = 0.1f;
  float shellRotateUp = 0.25f;
  float shellRotateSide = 0.25f;
  int shellDuration = 5;
  // Audio.
  std::vector<platform::Ref<platform::audio::AudioSource>> aSources{};
  platform::Ref<platform::audio::AudioSource> firefx;
  platform::Ref<platform::audio::AudioSource> otherfx;
  std::string fireSnd;
  std::string meleeSnd;
  float fireVol = 0.9f;
  std::string reloadSnd;
  std::string reloadLastSnd;
  std::string noammoSnd;
  std::string readySnd;
  std::string pullSnd;
  std::string blockSound;
  // This and lastFireTime are seconds on the audio clock, while startTime, recoveryTime and
  // shootStartTime are compared with now(). A time from one clock must not be tested against the
  // other.
  double nextFireTime = 0;
  // Upper limit, in seconds, on how early a shot may be handed to the audio system before it is
  // due.
  double schedulingTime = 0.1;
  double lastFireTime = 0;
  double firingPauseMinimumTime = 0.05;
  platform::Ref<platform::audio::AudioSource> autoFireAsource1;
  platform::Ref<platform::audio::AudioSource> autoFireAsource2;
  // Picks the source for the next scheduled shot and flips after each one. Starting false, it
  // sends the first shot to autoFireAsource2.
  bool curAutofireAsource = false;
  float firePitch = 0;
  // Flashlight.
  bool useLight = false;
  platform::Ref<platform::GameObject> lightBaseObj;
  bool flipLightFacing = false;
  bool lightOnState = false;
  bool useZoomSwitch = false;
  bool lightOn = false;
  platform::Ref<platform::Component> lightConeMesh;
  platform::Ref<platform::Component> spot;
  platform::Ref<platform::Component> point;
  // The game's own fields: bottle targets and the game's HUD.
  int totalTarget = 0;
  // Running reward total, raised by 100 for each bottle once its reward display has been up for
  // 1.5 seconds.
  int addRewards = 0;
  platform::Ref<GameplayController> gameplayController;
  platform::Ref<SoundController> soundController;
  platform::Ref<platform::ui::Text> Total_Bullets;
  platform::Ref<platform::ui::Text> Remaining_bullets;
  platform::Ref<platform::GameObject> bottleReward;
  platform::Ref<platform::ui::Text> totalBottlesReward;
  // Set by every bottle struck, not just the last; the end of the level is decided by totalTarget
  // falling below 1.
  bool levelCompletedBool = false;

  WeaponBehavior();

  // Set-up, per-frame and late per-frame updates.
  void start() override;
  void update() override;
  void lateUpdate() override;

  void InitializeWeapon();
  void CancelWeaponPull();
  void Fire();
  bool CheckForReload();
  // playTime is a moment on the audio clock, not a delay and not a value of now().
  void PlayerAltAutoFireSources(double playTime);
  void MuzzFlash();
  // isSecondCast marks a hit found below a water surface: it pushes and damages as usual but
  // leaves no impact effect or bullet mark.
  void HitObject(const platform::physics::Hit& hit, platform::Vec3 directionArg, bool isSecondCast);
  // Returns a world-space direction that is not of unit length, and stores shotSpreadAmt on the
  // way.
  platform::Vec3 SprayDirection();
  void WeaponKick();

  // Routines, started and stopped by these names.
  platform::Routine FireOneShot();
  platform::Routine Reload();
  platform::Routine SpawnShell();

  static void describe(platform::TypeBuilder<WeaponBehavior>& t);

 private:
  // Set-up helpers.
  void resolveLinks();
  void resolveAudio();
  // The delay doubles as the melee switch, so a weapon meant to strike almost at once still needs
  // a small nonzero value.
  bool isMelee() const { return meleeSwingDelay != 0; }
  // A clip of 8 loaded 1 at a time counts as shell by shell; 8 loaded 8 at a time is a magazine.
  // Changing either number can therefore change when Fire may interrupt a reload.
  bool shellByShell() const { return bulletsPerClip != bulletsToReload; }
  bool thirdPerson() const;
  bool dzAiming() const;
  bool switching() const;
  bool reloading() const;
  void setReloading(bool on);
  bool fireHeld() const;
  bool shellStepDone() const;
  double now() const;
  float timeScale() const;
  platform::Transform* cam() const;
  // The view's rotation as the shot was aimed, before its own kick; pellets spray from it.
  std::optional<platform::Quat> aimedRotation_;
  // Turns an empty link into a null pointer that callers have to test. The pointer is borrowed
  // from the object and must not outlive it.
  platform::Transform* tf(const platform::Ref<platform::GameObject>& o) const { return o ? &o->transform() : nullptr; }
  void click(const std::string& clip);
  // The clip players: each call quietly does nothing without the player or the clip.
  void rewindCrossFade(const platform::Ref<platform::Animation>& anim, const std::string& clip, float speed, float fade,
                       platform::PlayMode mode = platform::PlayMode::StopSameLayer);
  void setClipSpeed(const platform::Ref<platform::Animation>& anim, const std::string& clip, float speed);
  void setClipNormalizedTime(const platform::Ref<platform::Animation>& anim, const std::string& clip, float t);
  float clipNormalizedTime(const platform::Ref<platform::Animation>& anim, const std::string& clip) const;
  // Returns an empty optional when nothing is struck, so callers test the result before reading
  // the hit.
  std::optional<platform::physics::Hit> cast(const platform::Vec3& from, const platform::Vec3& dir, float length,
                                             int mask) const;
  std::optional<platform::physics::Hit> sphereCast(const platform::Vec3& from, float radius, const platform::Vec3& dir,
                                                   float length, int mask) const;

  // Per-frame control.
  // A press of FIRE asks for one shot. A press the gun cannot answer at once (the sprint
  // recovery, the ready delay after a switch, the rate of fire, a shell reload waiting for
  // its shell) keeps asking after a short tap is lifted, until its shot leaves, the gun has
  // nothing left to fire or kShotRequestLife has passed. While it asks, and while a burst it
  // started runs, the gun stays out of the sprint pose and the trigger acts as if FIRE were
  // held.
  bool shotRequested_ = false;
  float shotRequestTime_ = 0;
  bool fireWasHeld_ = false;
  bool shotLeft_ = false;  // set by Fire() when a shot leaves
  void trackShotRequest();
  bool fireWanted() const { return fireHeld() || shotRequested_ || (burstFire && burstState); }
  bool fireAndReport();  // Fire(), and whether a shot left
  void readyToShoot();
  void reloadSupervision();
  void poseStep();
  void sprintPoseStep();
  void pullAndRelease();
  void trigger();
  const std::string& sprintClip() const;
  bool sprintClipLow() const;

  // Bottle targets and the game's HUD.
  void countBottleTargets();
  void bottleRule(const platform::physics::Hit& hit);
  void updateGameHud();
  bool isFirearm() const { return doReload && !isMelee() && projectilePoolIndex == 0 && !unarmed; }
  bool anyCarriedGunLoaded() const;
  platform::Ref<BottleTally> tally_;

  // Presentation.
  void weaponShading();
  void muzzleFlashFade();
  void weaponRoll();
  void gunAngleSmoothing();
  void flashlightOrientation();
  // MuzzFlash passes its renderer link without testing it, so the pointer can be null here.
  void writeMaterialColor(platform::Component* renderer, const char* property, const platform::Color& color);
  // Our models carry their colour in "_Color" where a textured model carries white, so the
  // shade multiplies each material's own colour, read once at set-up.
  std::vector<platform::Color> materialColors_;
  void setLightIntensity(float intensity);
};
