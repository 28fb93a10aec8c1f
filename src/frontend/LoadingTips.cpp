#include "frontend/LoadingTips.h"

#include "core/GameData.h"
#include "platform/engine/Counts.h"

using namespace platform;

void LoadingTips::start() {
  if (missionText && GameData::Instance && !GameData::Instance->Missions.empty())
    missionText->setText(GameData::Instance->getSelectedMission(0).getName());
  if (tips.empty()) return;
  // Where the list starts changes with the clock, not with the game's random numbers, so a
  // seeded run plays the same after its loading screens as without them.
  const auto started = static_cast<long long>(engine().time().realtimeSinceStartup);
  current = static_cast<int>(started % static_cast<long long>(tips.size())) - 1;
  NextTip();
  if (interval > 0) startRoutine(Cycle(), "Cycle");
}

void LoadingTips::NextTip() {
  if (tips.empty()) return;
  current = counts::nextIndex(current, static_cast<int>(tips.size()));
  if (tipText) tipText->setText(tips[current]);
}

Routine LoadingTips::Cycle() {
  while (true) {
    co_await Seconds(interval);
    NextTip();
  }
}

void LoadingTips::describe(TypeBuilder<LoadingTips>& t) {
  t.field("missionText", &LoadingTips::missionText).field("tipText", &LoadingTips::tipText);
  t.field("tips", &LoadingTips::tips).field("interval", &LoadingTips::interval).field("current", &LoadingTips::current);
  t.op("NextTip", &LoadingTips::NextTip).routine("Cycle", &LoadingTips::Cycle);
}
