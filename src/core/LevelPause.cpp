/*
 * Marks the match as paused when the panel opens and lets the player tune the aim. A slider move
 * goes to the Store first, is read back through the range check, and only then reaches the text
 * and the look control. Going back to Gameplay is left to GameplayController::GamePause.
 */
#include "core/LevelPause.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/Store.h"
#include "platform/engine/Format.h"

using namespace platform;
namespace keys = Vennik::keys;

void LevelPause::awake() {
  // Added in awake rather than onEnable, so reopening the panel does not add a second listener.
  if (SenSlider) SenSlider->onValueChanged().addListener(*this, [this](float v) { updateSliderValue(v); });
}

void LevelPause::onEnable() {
  Vennik::Store store = Vennik::Store::of(engine());
  // 1.
  mouseLook = engine().world().findObjectOfType<fps::LookControl>();
  // 2.
  store.initialise(keys::SensAim);
  // 3.
  currentSen = usableSensitivity(store);
  if (senTxt) senTxt->setText(format::number(currentSen, "0.0"));
  // 4. A match already won (in the slow motion after the last kill) stays won.
  if (auto* match = Vennik::GameManager::instance; match && match->gameState == Vennik::GameState::Gameplay)
    match->gameState = Vennik::GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
  Vennik::Store store = Vennik::Store::of(engine());
  store.set(keys::SensAim, value);
  currentSen = usableSensitivity(store);
  if (senTxt) senTxt->setText(format::number(currentSen, "0.0"));
  if (mouseLook) mouseLook->setSensitivity(currentSen);
}

float LevelPause::usableSensitivity(const Vennik::Store& store) const {
  // What the slider can show; without one, what any look control can take.
  const float lo = SenSlider ? SenSlider->minValue() : 0.0f;
  const float hi = SenSlider ? SenSlider->maxValue() : 100.0f;
  // The fallback is itself clamped to the slider: with a range of 1 to 10, a stored 25 gives the
  // starting value, or the nearer end if that lies outside too.
  return store.getWithin(keys::SensAim, lo, hi, std::clamp(keys::SensAim.initial, lo, hi));
}

void LevelPause::describe(TypeBuilder<LevelPause>& t) {
  t.field("mouseLook", &LevelPause::mouseLook).field("SenSlider", &LevelPause::SenSlider);
  t.field("senTxt", &LevelPause::senTxt).field("currentSen", &LevelPause::currentSen);
  t.op("updateSliderValue", &LevelPause::updateSliderValue);
}
