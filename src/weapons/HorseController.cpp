/*
 * Switches the scene between walking and riding by moving the first-person rig under holders on
 * the horse and toggling objects. HorseControlsEnable() must parent the rig before hiding it,
 * because the hiding goes through each holder's first child. HorseControlsDisable() shows that
 * same child again, halts the horse, places the player and clears the steering. References are
 * tested before use, so an unwired one skips only its own step.
 */
#include "weapons/HorseController.h"

#include "core/Store.h"
#include "weapons/HorseJoystick.h"
#include "weapons/HorseMotion.h"

using namespace platform;

// Only child 0 is toggled, so the rig must be the holder's first child; an empty holder is left
// alone.
void HorseController::setFirstChildActive(GameObject* holder, bool active) {
  if (holder && holder->transform().childCount() > 0) holder->transform().child(0)->gameObject().setActive(active);
}

void HorseController::HorseControlsEnable() {
  World& world = engine().world();
  // 1. Into the holders, each where it stands.
  const std::pair<const char*, GameObject*> moves[] = {
      {"FPS Camera", fpsMainCam.get()}, {"FPS Player", fpsPlayer.get()}, {"FPS Weapons", fpsWeapons.get()}};
  // The names are the rig's own objects, the fields their holders on the horse. When either is
  // absent that pair is skipped and the others still move.
  for (const auto& [name, holder] : moves)
    if (GameObject* o = world.find(name); o && holder) o->transform().setParent(&holder->transform(), true);
  // 2.
  setFirstChildActive(fpsMainCam.get(), false);
  setFirstChildActive(fpsPlayer.get(), false);
  setFirstChildActive(fpsWeapons.get(), false);
  // 3.
  if (fpsCanvas) fpsCanvas->setActive(false);
  for (GameObject* o : {horseRider.get(), HorseCamera.get(), HorseControlls.get(), jumpButton.get()})
    if (o) o->setActive(true);
  if (rideButton) rideButton->setActive(false);
  // 4.
  horseSelect = true;
}

void HorseController::HorseControlsDisable() {
  World& world = engine().world();
  // 1.
  Vennik::Store::of(engine()).set(Vennik::keys::StopRide, 1);
  // 2.
  if (horseRider) horseRider->setActive(false);
  horseSelect = false;
  // 3. They stay in the holders.
  setFirstChildActive(fpsMainCam.get(), true);
  setFirstChildActive(fpsPlayer.get(), true);
  setFirstChildActive(fpsWeapons.get(), true);
  // The horse stands still as he gets off: he stays a child of its holders, so a horse
  // easing out of a gallop would carry him on metres past where he was set down.
  if (HorseMotion* motion = HorseModel ? HorseModel->getComponentInParent<HorseMotion>() : nullptr) motion->Halt();
  // 4.
  GameObject* player = world.find("FPS Player");
  // Without the player or the marker he stays where the holder has carried him.
  GameObject* dismountAt = world.find("PlayerPosition");
  if (player && dismountAt) player->transform().setPosition(dismountAt->transform().position());
  // 5.
  if (fpsCanvas) fpsCanvas->setActive(true);
  for (GameObject* o : {HorseCamera.get(), HorseControlls.get(), jumpButton.get()})
    if (o) o->setActive(false);
  // 6.
  if (Animator* animator = HorseModel ? HorseModel->getComponent<Animator>() : nullptr)
    HorseJoystick::clearSteering(*animator);
  // 7.
  startRoutine(imageFade(), "imageFade");
}

Routine HorseController::imageFade() {
  // The hint is the animator on the image's object, which runs for 3 s and is switched off again.
  // The image itself is neither shown nor hidden here.
  Animator* animator = mouseLookImg ? mouseLookImg->gameObject().getComponent<Animator>() : nullptr;
  if (animator) animator->setEnabled(true);
  co_await Seconds(3);
  if (animator) animator->setEnabled(false);
}

void HorseController::describe(TypeBuilder<HorseController>& t) {
  using H = HorseController;
  t.field("fpsCanvas", &H::fpsCanvas).field("HorseCamera", &H::HorseCamera).field("HorseControlls", &H::HorseControlls);
  t.field("rideButton", &H::rideButton).field("jumpButton", &H::jumpButton).field("fpsMainCam", &H::fpsMainCam);
  t.field("fpsPlayer", &H::fpsPlayer).field("fpsWeapons", &H::fpsWeapons).field("horseRider", &H::horseRider);
  t.field("HorseModel", &H::HorseModel).field("mouseLookImg", &H::mouseLookImg);
  t.field("miniPlayerCam", &H::miniPlayerCam).field("miniHorseCam", &H::miniHorseCam);
  // horseSelect is static, so it has no pointer to member to give to field(); the accessors ignore
  // the instance, and a write changes it for every controller.
  t.property<bool>(
      "horseSelect", [](const H&) { return H::horseSelect; }, [](H&, bool v) { H::horseSelect = v; });
  t.op("HorseControlsEnable", &H::HorseControlsEnable).op("HorseControlsDisable", &H::HorseControlsDisable);
  t.routine("imageFade", &H::imageFade);
}
