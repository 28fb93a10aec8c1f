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
  // 3. The look turns at what the panel shows.
  applyStoredSensitivity();
  // 4. A match already won (in the slow motion after the last kill) stays won.
  if (auto* match = Vennik::GameManager::instance; match && match->gameState == Vennik::GameState::Gameplay)
    match->gameState = Vennik::GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
  Vennik::Store store = Vennik::Store::of(engine());
  store.set(keys::SensAim, value);
  applyStoredSensitivity();
}

void LevelPause::applyStoredSensitivity() {
  const Vennik::Store store = Vennik::Store::of(engine());
  currentSen = usableSensitivity(store);
  if (senTxt) senTxt->setText(format::number(currentSen, "0.0"));
  // The handle sits at the value shown; putting it there is no new choice of the player's.
  if (SenSlider && SenSlider->value() != currentSen) SenSlider->setValueWithoutNotify(currentSen);
  if (!mouseLook) mouseLook = engine().world().findObjectOfType<fps::LookControl>();
  if (mouseLook) mouseLook->setSensitivity(currentSen);
}

float LevelPause::usableSensitivity(const Vennik::Store& store) const {
  // What the slider can show; without one, what any look control can take.
  const float lo = SenSlider ? SenSlider->minValue() : 0.0f;
  const float hi = SenSlider ? SenSlider->maxValue() : 100.0f;
  const float initial = std::clamp(keys::SensAim.initial, lo, hi);
  // Never chosen yet (a level before the panel first opened): the starting one, no complaint.
  if (!store.has(keys::SensAim)) return initial;
  return store.getWithin(keys::SensAim, lo, hi, initial);
}

void LevelPause::describe(TypeBuilder<LevelPause>& t) {
  t.field("mouseLook", &LevelPause::mouseLook).field("SenSlider", &LevelPause::SenSlider);
  t.field("senTxt", &LevelPause::senTxt).field("currentSen", &LevelPause::currentSen);
  t.op("updateSliderValue", &LevelPause::updateSliderValue);
}
