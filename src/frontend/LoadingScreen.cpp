/*
 * Moves the bar in two stages, first by timer and then by the progress of the scene load, while
 * leadsToMenu() picks the scene and the order of the ad calls.
 */
#include "frontend/LoadingScreen.h"

#include <cmath>

#include "advertising/Monotization.h"

using namespace platform;

void LoadingScreen::show(float fill) {
  if (slider) slider->setFillAmount(fill);
  // Halves round to the even neighbour.
  if (progressText) progressText->setText(std::to_string(static_cast<int>(std::nearbyint(fill * 100))) + "%");
}

void LoadingScreen::start() {
  if (leadsToMenu()) Monotization::LoadAds(engine());
  if (progressText) progressText->setText("0%");
  startRoutine(Delay(), "Delay");
  if (!leadsToMenu()) Monotization::LoadAds(engine());
}

void LoadingScreen::LoadLevel(int sceneIndex) { startRoutine(LoadAsynchronouly(sceneIndex), "LoadAsynchronouly"); }

Routine LoadingScreen::Delay() {
  for (int round = 0; round < 3; ++round) {
    co_await Seconds(5);
    // Three rounds take an empty bar to 0.51 in 15 seconds, about where the load takes over.
    // Without a bar there is no fill to add to, so the text stays at 17%.
    show((slider ? slider->fillAmount() : 0.0f) + 0.17f);
  }
  startRoutine(LoadAsynchronouly(leadsToMenu() ? 1 : 3), "LoadAsynchronouly");
}

Routine LoadingScreen::LoadAsynchronouly(int SceneIndex) {
  std::shared_ptr<AsyncLoad> load;
  if (leadsToMenu()) {
    load = engine().scenes().loadAsync(SceneIndex);
    Monotization::ShowAds_NONFACEBOOK(engine(), true);
  } else {
    Monotization::ShowAds(engine(), true);
    load = engine().scenes().loadAsync(SceneIndex);
  }
  while (!load->isDone()) {
    // The load owns the upper half of the bar: a progress of 0.5 shows as 75%.
    show(0.5f + 0.5f * load->progress());
    co_await NextFrame();
  }
}
