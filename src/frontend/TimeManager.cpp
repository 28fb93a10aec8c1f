#include "frontend/TimeManager.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

using namespace platform;

void TimeManager::update() {
  Time& time = engine().time();
  const auto* ui = engine().service<ui::UiSystem>();
  if (ui && ui->isKeyHeld("Space")) {
    time.timeScale = slowdownFactor;
    // The physics step is left where it is when the key comes up.
    time.fixedDeltaTime = time.timeScale * 0.02f;
    return;
  }
  time.timeScale = std::clamp(time.timeScale + time.unscaledDeltaTime / slowdownLength, 0.0f, 1.0f);
}
