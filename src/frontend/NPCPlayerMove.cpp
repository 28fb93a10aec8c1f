/*
 * Runs the boarding scene in one pass: start finds the agent and sets the running animation,
 * update steers the agent, and touching the stop volume begins a timed routine that swaps figures
 * and cameras. The flag boarded_ lets that routine begin only once for this component. Objects
 * left unset are passed over by the scene_switches helpers.
 */
#include "frontend/NPCPlayerMove.h"

#include "frontend/SceneSwitches.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

using namespace platform;
using scene_switches::setAnimatorBool;
using scene_switches::show;

void NPCPlayerMove::start() {
  // 1.
  agent = gameObject().getComponent<NavMeshAgent>();
  setAnimatorBool(player1.get(), "idle", true);
  setAnimatorBool(player1.get(), "run", true);
}

// The destination is set again every frame, so a target that moves is still followed.
void NPCPlayerMove::update() {
  // 2.
  if (agent && target) agent->SetDestination(target->transform().position());
}

void NPCPlayerMove::onTriggerEnter(Collider& other) {
  // 3. Once: the commando may brush the stop volume again while settling at the door.
  if (boarded_ || !other.gameObject().compareTag("stopeAgent")) return;
  boarded_ = true;
  setAnimatorBool(player1.get(), "run", false);
  if (GameObject* door = engine().world().findWithTag("doorOpen"))
    if (auto* animator = door->getComponent<Animator>()) animator->setEnabled(true);
  startRoutine(faidImageDelay(), "faidImageDelay");
}

Routine NPCPlayerMove::faidImageDelay() {
  // 4.
  setAnimatorBool(fadeImage.get(), "fade", true);
  // Gives the fade two seconds before the figures are exchanged, so the swap does not show as it
  // happens.
  co_await Seconds(2);
  show(player2, true);
  show(player1, false);
  setAnimatorBool(fadeImage.get(), "fade", false);
  // The new camera goes on before the old one goes off, so the view is not left without either.
  show(helicopterCamera, true);
  show(startCamera, false);
  setAnimatorBool(helicopter.get(), "flyNow", true);
}

void NPCPlayerMove::describe(TypeBuilder<NPCPlayerMove>& t) {
  t.field("target", &NPCPlayerMove::target).field("agent", &NPCPlayerMove::agent);
  t.field("player1", &NPCPlayerMove::player1).field("player2", &NPCPlayerMove::player2);
  t.field("helicopter", &NPCPlayerMove::helicopter).field("helicopterCamera", &NPCPlayerMove::helicopterCamera);
  t.field("fadeImage", &NPCPlayerMove::fadeImage).field("startCamera", &NPCPlayerMove::startCamera);
  t.routine("faidImageDelay", &NPCPlayerMove::faidImageDelay);
}
