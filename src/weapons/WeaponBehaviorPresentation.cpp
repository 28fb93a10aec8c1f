// What the selected weapon shows without deciding anything: shading in shadow, the muzzle
// flash and light fading after a shot, the roll of the weapon model, the smoothed gun
// angles and the flashlight's facing.
#include <algorithm>
#include <cmath>

#include "platform/fps/RenderToggle.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;
using fps::RenderToggle;

namespace {
// Shading, flash, roll and gun angles work as small per-frame steps that carry their smoothed
// state over in fields. During update the shading step runs before the pose is decided, and the
// flash fade, gun angles and flashlight follow later; the roll waits for lateUpdate. The flash
// fade and the roll take their timing from shootStartTime. Blending here clamps its factor, so a
// long frame lands on the target colour instead of passing it.
Color lerpColor(const Color& a, const Color& b, float t) {
  t = math::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
json colorJson(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
}  // namespace

void WeaponBehavior::writeMaterialColor(Component* renderer, const char* property, const Color& color) {
  if (!renderer) return;
  RenderToggle::setField(*renderer, RenderToggle::colorField(property), colorJson(color));
}

// Keeps the number even when there is no light component, because muzzleFlashFade counts down from
// muzzleLightIntensity and falls back on it to tell whether the light is on.
void WeaponBehavior::setLightIntensity(float intensity) {
  muzzleLightIntensity = intensity;
  if (!muzzleLightComponent) return;
  RenderToggle::setField(*muzzleLightComponent, "intensity", intensity);
  muzzleLightComponent->setEnabled(intensity > 0);
}

void WeaponBehavior::weaponShading() {
  const Time& time = engine().time();
  if (!(time.timeScale > 0 && time.deltaTime > 0)) return;
  // At 0.02 s a frame k is 0.1, so a channel at 1 heading for 0.5 reads 0.95 after one step.
  const float k = time.smoothDeltaTime * 5;
  // 1. Four times a second: is the sun hidden from the weapon?
  if (shadeWeapon && sunLightObj && now() - lastUpdate > updateInterval) {
    if (Transform* camera = cam()) {
      litPos = camera->position() - camera->up() * 0.25f;
      if (!manualShadingMode)
        if (auto* physics = physics::PhysicsSystem::of(engine()))
          shaded = physics->linecast(litPos, sunLightObj->transform().position(), static_cast<uint32_t>(bulletMask))
                       .has_value();
    }
    // Stamped even when no camera was found, so the next attempt also waits a full interval.
    lastUpdate = static_cast<float>(now());
  }
  // 2. and 3.
  const Color white{1, 1, 1, 1};
  const Color before = smoothedColor;
  bool write = true;
  if (shadeWeapon && shaded) {
    // The red channel alone decides when the darkening has arrived; from then on nothing is
    // blended or written.
    write = smoothedColor.r > shadeColor.r;
    if (write) smoothedColor = lerpColor(smoothedColor, shadeColor, k);
  } else {
    smoothedColor = lerpColor(smoothedColor, white, k);
    if (!shadeWeapon) shaded = false;
  }
  // The materials keep what was written last: only a changed shade is written again (once
  // the shade has settled, that is never).
  if (write && smoothedColor != before)
    for (size_t i = 0; i < materialList.size(); ++i) {
      // The shade multiplies the stored own colour, not the last written one, so it cannot build
      // up: 0.8 under a shade of 0.5 gives 0.4 however often it is written.
      const Color own = i < materialColors_.size() ? materialColors_[i] : Color{1, 1, 1, 1};
      writeMaterialColor(materialList[i].get(), "_Color",
                         {own.r * smoothedColor.r, own.g * smoothedColor.g, own.b * smoothedColor.b, own.a * smoothedColor.a});
    }
}

void WeaponBehavior::muzzleFlashFade() {
  const float dt = engine().time().deltaTime;
  // 1.
  if (!muzzleFlash || thirdPerson()) {
    if (muzzleRendererComponent) muzzleRendererComponent->setEnabled(false);
  } else if (muzzleRendererComponent && muzzleRendererComponent->enabled()) {
    // 2.
    if (muzzleFlashColor.a > 0) {
      // With a reduction of 4 and a 0.05 s frame, alpha drops by 0.2. The frame that reaches 0
      // still writes it, and the next call switches the renderer off.
      muzzleFlashColor.a = std::max(0.0f, muzzleFlashColor.a - muzzleFlashReduction * dt);
      writeMaterialColor(muzzleRendererComponent.get(), "_TintColor", muzzleFlashColor);
    } else {
      muzzleRendererComponent->setEnabled(false);
    }
  }
  // 3. A shot's light stays full for a moment, then fades fast.
  const bool lightOnNow = muzzleLightComponent ? muzzleLightComponent->enabled() : muzzleLightIntensity > 0;
  if (muzzleLightObj && !thirdPerson() && lightOnNow) {
    if (muzzleLightIntensity > 0) {
      if (now() - shootStartTime > muzzleLightDelay) {
        muzzleLightIntensity -= muzzleLightReduction * dt;
        if (muzzleLightIntensity <= 0) setLightIntensity(0);
        else setLightIntensity(muzzleLightIntensity);
      }
    } else {
      setLightIntensity(0);
    }
  }
}

void WeaponBehavior::weaponRoll() {
  const Time& time = engine().time();
  if (!doWeaponRoll || !(time.timeScale > 0 && time.deltaTime > 0) || !weaponMesh) return;
  const float sdt = time.smoothDeltaTime;
  // Scales the per-frame amounts to a 60 Hz frame: 1 at 1/60 s, 2 at 1/30 s.
  const float k = sdt * 60;
  fps::PlayerMotor* motor = FPSWalkerComponent.get();
  const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  const bool backstab = FPSPlayerComponent && FPSPlayerComponent->canBackstab;
  // 1.
  if (motor && motor->canRun && motor->sprintActive) rollBobAmt = sprintRollBob;
  else if (!zoomed || reloading() || isMelee()) rollBobAmt = walkRollBob;
  else rollBobAmt = zoomRollBob;
  // 2.
  rollSmoothSpeedAmt = isMelee() && zoomed ? 0.2f : rollSmoothSpeed;
  // 3.
  if (now() - shootStartTime <= fireRate) weapRollAmt = 0;
  else if (zoomIsBlock && zoomed) weapRollAmt = backstab ? backstabRoll : blockRoll;
  else weapRollAmt = backstab ? backstabRoll : 0;
  // 4.
  strafeSmoothed = math::lerp(strafeSmoothed, motor ? motor->inputX : 0.0f, sdt * 7);
  // 5.
  Transform& mesh = weaponMesh->transform();
  // What is left to turn, measured the short way round: from 350 to 10 degrees gives 20, not -340.
  rollNeutralAngle = math::deltaAngle(mesh.localEulerAngles().z, initialRollAngle + weapRollAmt);
  // 6.
  const float sway = IronsightsComponent ? IronsightsComponent->sideSway : 0.0f;
  const float bob = IronsightsComponent ? IronsightsComponent->dampedBobX : 0.0f;
  float target;
  if (!zoomed || zoomIsBlock) {
    target = k * rollNeutralAngle * rollSmoothSpeedAmt + k * sway * rollSwayAmt - k * strafeSmoothed * strafeRoll +
             k * (bob * -2.5f * rollBobAmt);
  } else {
    target = k * rollNeutralAngle * rollSmoothSpeedAmt;
    const Vec3 p = mesh.localPosition();
    const Vec3 to = weaponMeshInitalPos - p;
    const float maxStep = sdt * 0.05f;
    // Snapping within one step stops the mesh from overshooting, and keeps a zero offset away from
    // normalize, which cannot give it a direction.
    mesh.setLocalPosition(glm::length(to) <= maxStep ? weaponMeshInitalPos : p + glm::normalize(to) * maxStep);
  }
  // 7.
  rollRot = math::smoothDamp(rollRot, rollRot + math::deltaAngle(rollRot, target), rollVel, sdt, sdt);
  // 8.
  const Ref<GameObject>& pivot = muzzleFlash ? muzzleFlash : shotOrigin;
  if (!pivot) return;
  // rollRot is a turn added to the current pose, not an absolute angle; the next frame measures
  // the remaining error from the mesh again.
  mesh.rotateAround(pivot->transform().position(), pivot->transform().forward(), rollRot);
}

void WeaponBehavior::gunAngleSmoothing() {
  const float sdt = engine().time().smoothDeltaTime;
  // The damping needs a positive time step, so a frame without one leaves the angles alone.
  if (!(sdt > 0) || unarmed) return;
  for (int i = 0; i < 3; ++i)
    gunAngles[i] = math::smoothDamp(gunAngles[i], gunAngles[i] + math::deltaAngle(gunAngles[i], gunAnglesTarget[i]),
                                    gunAngleVel[i], 0.14f, sdt);
  transform().setLocalEulerAngles(gunAngles);
}

void WeaponBehavior::flashlightOrientation() {
  if (!useLight || !spot || !lightBaseObj) return;
  Quat r = lightBaseObj->transform().rotation();
  // Multiplying on the right makes the half turn about the light base's own up axis, whatever way
  // the base is tilted.
  if (flipLightFacing) r = r * math::angleAxis(180, math::up);
  spot->transform().setRotation(r);
}
