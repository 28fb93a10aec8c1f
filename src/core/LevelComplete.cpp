/*
 * Opens the completion panel in steps, each timed by the one before: start leads to Delayads and
 * that to Delaybuttons, about 4 s in all.
 */
#include "core/LevelComplete.h"

#include "advertising/Monotization.h"
#include "frontend/SoundController.h"

using namespace platform;

// Start runs once per scene load, the first time the panel becomes active.
void LevelComplete::start() {
  soundController = SoundController::instance_;
  invoke("Delayads", 2);
}

void LevelComplete::Delayads() {
  Monotization::ShowAds(engine(), true);
  // Counted from the ShowAds call, not from the moment the player closes the ad.
  invoke("Delaybuttons", 2);
}

void LevelComplete::Delaybuttons() {
  if (Button1) Button1->setActive(true);
  if (Button2) Button2->setActive(true);
  if (soundController) soundController->RewardSoundPlay();
}

void LevelComplete::describe(TypeBuilder<LevelComplete>& t) {
  t.field("Button1", &LevelComplete::Button1).field("Button2", &LevelComplete::Button2);
  t.field("soundController", &LevelComplete::soundController);
  t.op("Delayads", &LevelComplete::Delayads).op("Delaybuttons", &LevelComplete::Delaybuttons);
}
