/*
 * Gathers the registration of the front end's scene components in one function that works only on
 * the registry passed in. Each class is added under a literal equal to its name, unusual spellings
 * included, and the effect markers are added by a function of their own. The full headers are
 * included because each class is a template argument here.
 */
#include "frontend/SceneBehaviourTypes.h"

#include "frontend/APEComponent.h"
#include "frontend/APETeleport.h"
#include "frontend/ChaseCamera.h"
#include "frontend/CutSceneController.h"
#include "frontend/CutSceneDressing.h"
#include "frontend/DragHandeler.h"
#include "frontend/EffectMarkers.h"
#include "frontend/HelicopterWingsRotation.h"
#include "frontend/LoadExamples.h"
#include "frontend/LoadingScreen.h"
#include "frontend/LoadingTips.h"
#include "frontend/ManagerWeaponOrArmour.h"
#include "frontend/NPCPlayerMove.h"
#include "frontend/PlayerSelectionManger.h"
#include "frontend/RemoveableScript.h"
#include "frontend/Rotate.h"
#include "frontend/Rotate1.h"
#include "frontend/RotateCameraOnTouch.h"
#include "frontend/SelectGun.h"
#include "frontend/SimpleRotation.h"
#include "frontend/StartPanel.h"
#include "frontend/TimeManager.h"
#include "frontend/WeaponSelection.h"
#include "frontend/WeatherChanger.h"
#include "frontend/buyGuns.h"
#include "frontend/closedemo.h"
#include "frontend/destroyedTimer.h"
#include "frontend/firstcutsceen.h"
#include "frontend/loding2.h"

void registerSceneBehaviourTypes(platform::TypeRegistry& r) {
  // Loading screens and intro slides.
  r.add<loding>("loding");
  // This class and the one before it have no header of their own name in the list above; another
  // included header declares them.
  r.add<loding1>("loding1");
  r.add<loding2>("loding2");
  r.add<firstcutsceen>("firstcutsceen");
  r.add<LoadingTips>("LoadingTips");
  // The helicopter cut-scene.
  r.add<CutSceneController>("CutSceneController");
  r.add<NPCPlayerMove>("NPCPlayerMove");
  r.add<RemoveableScript>("RemoveableScript");
  r.add<HelicopterWingsRotation>("HelicopterWingsRotation");
  r.add<ChaseCamera>("ChaseCamera");
  r.add<FadeLevel>("FadeLevel");
  r.add<ActiveHighlight>("ActiveHighlight");
  r.add<HideOnEnable>("HideOnEnable");
  // Motion, timing, look and effects.
  r.add<Rotate>("Rotate");
  // Not interchangeable with its neighbours: Rotate writes absolute angles from a stored vector,
  // while this one turns about the object's own z axis and SimpleRotation about its own y axis.
  r.add<Rotate1>("Rotate1");
  r.add<SimpleRotation>("SimpleRotation");
  r.add<destroyedTimer>("destroyedTimer");
  r.add<TimeManager>("TimeManager");
  r.add<DragHandeler>("DragHandeler");
  r.add<RotateCameraOnTouch>("RotateCameraOnTouch");
  r.add<WeatherChanger>("WeatherChanger");
  r.add<APEComponent>("APEComponent");
  r.add<APETeleport>("APETeleport");
  r.add<LoadExamples>("LoadExamples");
  r.add<closedemo>("closedemo");
  // Passes the same registry on, so the marker types join the others without being listed here.
  registerEffectMarkers(r);
  // The earlier menu design, kept for scenes that still carry it.
  r.add<StartPanel>("StartPanel");
  r.add<PlayerSelectionManger>("PlayerSelectionManger");
  r.add<buyGuns>("buyGuns");
  r.add<SelectGun>("SelectGun");
  r.add<WeaponSelection>("WeaponSelection");
  r.add<ManagerWeaponOrArmour>("ManagerWeaponOrArmour");
}
