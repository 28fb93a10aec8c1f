/*
 * Shows the texts that GameplayController passes in and switches its own object off when the
 * button is clicked.
 */
#include "core/LevelObjective.h"

#include "core/GameplayController.h"

using namespace platform;

void LevelObjective::onEnable() {
  if (!CloseBtn) return;
  // onEnable runs at every showing, so the old listener is removed first; otherwise one click
  // would call ClosingPanel several times.
  CloseBtn->onClick().removeAllListeners();
  CloseBtn->onClick().addListener(*this, [this] { ClosingPanel(); });
}

void LevelObjective::start() { gameplayController = engine().world().findObjectOfType<GameplayController>(); }

void LevelObjective::setObjectivePanel(const std::string& obj, const std::string& reward, int) {
  if (_objectiveTxt) _objectiveTxt->setText(obj);
  if (_rewardTxt) _rewardTxt->setText(reward);
}

void LevelObjective::ClosingPanel() {
  gameObject().setActive(false);
  // gameplayController is found in start, so a panel closed before that only hides itself.
  if (gameplayController) engine().destroy(gameplayController->objectiveBanner.get());
}

void LevelObjective::describe(TypeBuilder<LevelObjective>& t) {
  t.field("_objectiveTxt", &LevelObjective::_objectiveTxt).field("_rewardTxt", &LevelObjective::_rewardTxt);
  t.field("CloseBtn", &LevelObjective::CloseBtn).field("gameplayController", &LevelObjective::gameplayController);
  t.op("ClosingPanel", &LevelObjective::ClosingPanel);
}
