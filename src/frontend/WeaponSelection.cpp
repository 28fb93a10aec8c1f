/*
 * Steps a position through 0, 1 and 2, and shows the gun at that index while hiding the others.
 * Each button handler checks the limit, plays the sound and slide for the position being left,
 * then moves the counter. The upper limit 2 is written in both UpMoveButton and update, so a
 * longer list needs both changed, along with the animation choices.
 */
#include "frontend/WeaponSelection.h"

#include "frontend/SceneSwitches.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"

using namespace platform;
using scene_switches::show;

void WeaponSelection::play(const std::string& animation) {
  if (auto* source = gameObject().getComponent<audio::AudioSource>(); source && !selectSound.empty())
    source->playOneShot(selectSound);
  if (todo)
    if (auto* a = todo->getComponent<Animation>()) a->Play(animation);
}

void WeaponSelection::showOnly(int position) {
  for (int i = 0; i < static_cast<int>(guns.size()); ++i) show(guns[i], i == position);
}

void WeaponSelection::UpMoveButton() {
  if (counterTodo >= 2) return;
  // Chosen before the counter moves: from 0 it plays "up", from 1 "up0-600".
  play(counterTodo == 0 ? "up" : "up0-600");
  showOnly(++counterTodo);
}

void WeaponSelection::DownMoveButton() {
  if (counterTodo <= 0) return;
  // Likewise from the old position: leaving 2 plays "down", leaving 1 "down0-n600".
  play(counterTodo == 2 ? "down" : "down0-n600");
  showOnly(--counterTodo);
}

void WeaponSelection::update() {
  if (upButton) upButton->setInteractable(counterTodo < 2);
  if (downButton) downButton->setInteractable(counterTodo > 0);
}

void WeaponSelection::describe(TypeBuilder<WeaponSelection>& t) {
  t.field("guns", &WeaponSelection::guns).field("todo", &WeaponSelection::todo);
  t.field("upButton", &WeaponSelection::upButton).field("downButton", &WeaponSelection::downButton);
  t.field("selectSound", &WeaponSelection::selectSound).field("counterTodo", &WeaponSelection::counterTodo);
  t.op("UpMoveButton", &WeaponSelection::UpMoveButton).op("DownMoveButton", &WeaponSelection::DownMoveButton);
}
