#include "frontend/CutSceneController.h"

#include "core/GameData.h"
#include "core/Store.h"
#include "frontend/SceneSwitches.h"
#include "frontend/RemoveableScript.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

using namespace platform;
using scene_switches::setAnimatorBool;
using scene_switches::show;
namespace keys = Vennik::keys;

namespace {
// The falling body's air resistance: it settles at about 10 m/s.
constexpr float kFallingDrag = 1.0f;
}  // namespace

void CutSceneController::start() {
  // Every level of the mission drops over a start of its own; a scene short of one says so
  // (and fails validation) rather than drop that level over another level's ground.
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  for (int i = 0; i < levels; ++i)
    if (i >= static_cast<int>(playerPositions.size()) || !playerPositions[i])
      engine().log().warn("CutSceneController: level " + std::to_string(i + 1) + " of the catalogue has no start pose");
  Vennik::Store store = Vennik::Store::of(engine());
  // 1. The level the player chose.
  selectedLevel = store.get(keys::SelectedLevel);
  // 2. The flight runs from now on.
  startRoutine(openParachute(), "openParachute");
  // 3. A later level offers the skip control once a cut-scene has been seen; the very first
  // viewing keeps the control as the scene has it.
  if (selectedLevel != 0) {
    if (store.get(keys::skip) != 1) {
      store.set(keys::skip, 1);
      return;
    }
    show(skipButton, true);
    store.set(keys::skip, 1);
    return;
  }
  // 4. The first level is always watched to the end.
  show(skipButton, false);
  store.set(keys::skip, 1);
}

GameObject* CutSceneController::startPose() {
  if (selectedLevel >= 0 && selectedLevel < static_cast<int>(playerPositions.size()))
    return playerPositions[selectedLevel].get();
  // A stored level from an older, longer mission (or written by hand) has no pose here:
  // drop over the first level's start rather than nowhere.
  engine().log().warn("CutSceneController: no start pose for level " + std::to_string(selectedLevel) +
                      "; using level 0's");
  return playerPositions.empty() ? nullptr : playerPositions[0].get();
}

Routine CutSceneController::openParachute() {
  // 1. The flight.
  co_await Seconds(25);
  // 2. Fade out.
  setAnimatorBool(fadeImage.get(), "fade", true);
  co_await Seconds(1);
  // 3. Fade in over the level's start, in a copy of the flying helicopter.
  setAnimatorBool(fadeImage.get(), "fade", false);
  if (GameObject* pose = startPose(); pose && flyHelicopter) {
    GameObject* copy = engine().instantiate(flyHelicopter, pose->transform().position(), pose->transform().rotation());
    copy->setActive(true);
    placed_ = copy;
  } else {
    engine().log().warn("CutSceneController: nothing to place over the level's start");
  }
  // 4. Ready to jump.
  show(jumpButton, true);
  setAnimatorBool(rigChild(1), "idle", true);
  // 5. The placed helicopter's own camera takes over.
  show(helicopterCamera, false);
  show(helicopter, false);
  show(camera1, false);
}

GameObject* CutSceneController::rigChild(int index) const {
  GameObject* rig = engine().world().findWithTag("helicop");
  if (!rig || index >= rig->transform().childCount()) return nullptr;
  return &rig->transform().child(index)->gameObject();
}

void CutSceneController::jumpNow() {
  show(jumpButton, false);
  show(openParachuteBtn, true);
  startRoutine(jumpAndFly(), "jumpAndFly");
}

Routine CutSceneController::jumpAndFly() {
  // 1. The commando leaves the helicopter as a falling body.
  Ref<GameObject> jumper = rigChild(1);
  if (jumper) {
    auto* body = jumper->getComponent<Rigidbody>();
    if (!body) body = jumper->addComponent<Rigidbody>();
    body->drag = kFallingDrag;
    body->freezeRotation = true;  // falls upright instead of tumbling off the door sill
    body->applySettings();
    if (auto* falling = jumper->getComponent<RemoveableScript>()) falling->setEnabled(true);
    setAnimatorBool(jumper.get(), "jump", true);
  }
  co_await Seconds(0.4);
  // 2. Into the flying pose.
  setAnimatorBool(jumper.get(), "helifly", true);
  co_await Seconds(1);
  // 3. The falling model takes over.
  show(rigChild(2), false);
  if (GameObject* flyer = engine().world().findWithTag("Flyer"); flyer && flyer->transform().childCount() > 0)
    show(&flyer->transform().child(0)->gameObject(), true);
  co_await Seconds(20);
  // 4. The parachute opens by itself if the player has not opened it.
  if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::openParachuteButton() {
  // 1.
  openParachuteClick = true;
  show(openParachuteBtn, false);
  show(boost, true);
  GameObject* rig = engine().world().findWithTag("helicop");
  GameObject* flyer = engine().world().findWithTag("Flyer");
  // 2. The flyer stays where it is in the world.
  if (flyer) flyer->transform().setParent(nullptr, true);
  // 3.
  show(rig, false);
  // 4. The commando under the open canopy goes on alone.
  if (flyer && flyer->transform().childCount() > 1) {
    Transform* canopy = flyer->transform().child(1);
    canopy->gameObject().setActive(true);
    canopy->setParent(nullptr, true);
  }
  // 5.
  show(flyer, false);
}

void CutSceneController::parachuteController() {
  if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::SkipButton() { scene_switches::loadOnce(engine(), "Loading 1"); }

void CutSceneController::describe(TypeBuilder<CutSceneController>& t) {
  t.field("playerPositions", &CutSceneController::playerPositions).field("flyHelicopter", &CutSceneController::flyHelicopter);
  t.field("parachutePlayer", &CutSceneController::parachutePlayer).field("fadeImage", &CutSceneController::fadeImage);
  t.field("heliBase", &CutSceneController::heliBase).field("helicopterCamera", &CutSceneController::helicopterCamera);
  t.field("helicopter", &CutSceneController::helicopter).field("jumpButton", &CutSceneController::jumpButton);
  t.field("openParachuteBtn", &CutSceneController::openParachuteBtn).field("camera1", &CutSceneController::camera1);
  t.field("skipButton", &CutSceneController::skipButton).field("levelFailedPanel", &CutSceneController::levelFailedPanel);
  t.field("boost", &CutSceneController::boost).field("openParachuteClick", &CutSceneController::openParachuteClick);
  t.field("selectedLevel", &CutSceneController::selectedLevel);
  t.op("jumpNow", &CutSceneController::jumpNow).op("openParachuteButton", &CutSceneController::openParachuteButton);
  t.op("parachuteController", &CutSceneController::parachuteController).op("SkipButton", &CutSceneController::SkipButton);
  t.routine("openParachute", &CutSceneController::openParachute).routine("jumpAndFly", &CutSceneController::jumpAndFly);
}
