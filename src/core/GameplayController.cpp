#include "core/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "advertising/FbLogger.h"
#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/LevelObjective.h"
#include "core/LevelPause.h"
#include "core/Store.h"
#include "frontend/SoundController.h"
#include "opponents/TerroristAI.h"
#include "platform/app/AppFocus.h"
#include "platform/app/AppServices.h"
#include "platform/engine/Format.h"
#include "weapons/GunDataManager.h"
#include "weapons/InputControl.h"

using namespace platform;
using Vennik::Store;
namespace keys = Vennik::keys;

void GameplayController::awake() {
  Store store = Store::of(engine());
  // 1.
  if (!store.has(keys::Tutorial)) store.set(keys::Tutorial, keys::Tutorial.initial);
  // 2.
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  if (!Testing) SelectedLevel = store.getWithin(keys::SelectedLevel, 0, levels - 1);
  // A broken level is refused as a choice outside the catalogue is: the first sound one plays.
  SelectedLevel = checkLevels();
  // 3.
  if (GameData::Instance) _selectedLevel = GameData::Instance->findLevel(0, SelectedLevel);
  // 4.
  StartGame();
  // 5.
  ActivateLevel(SelectedLevel);
  if (auto* focus = engine().service<app::AppFocus>())
    focusListener_ = focus->listen([this](bool focused) {
      if (!focused) PauseWhenAway();
    });
}

void GameplayController::onDestroy() {
  if (auto* focus = engine().service<app::AppFocus>(); focus && focusListener_) focus->remove(focusListener_);
  focusListener_ = 0;
}

void GameplayController::PauseWhenAway() {
  // A paused level stays paused (the player resumes it), and a decided one has nothing left
  // to pause.
  if (gamePaused || decided_) return;
  GamePause();
}

namespace {

// Inactive objects count: every level but the chosen one is switched off.
bool holdsTagged(const GameObject& o, std::string_view tag) {
  if (o.compareTag(tag)) return true;
  // Searches depth first and stops at the first match, at whatever depth it lies.
  for (const Transform* c : o.transform().children())
    if (holdsTagged(c->gameObject(), tag)) return true;
  return false;
}

}  // namespace

std::vector<std::string> GameplayController::levelProblems(int i) const {
  std::vector<std::string> problems;
  const Vennik::Level* level = GameData::Instance ? GameData::Instance->findLevel(0, i) : nullptr;
  // An index without a catalogue entry also gives an empty list, so an empty result alone does not
  // prove that the level exists.
  if (!level) return problems;
  const LevelDesing* design = i < static_cast<int>(AllLevels.size()) ? &AllLevels[i] : nullptr;
  if (!design)
    problems.push_back("has no start pose: AllLevels has no entry for it");
  else if (!design->PlayerStartPose)
    problems.push_back("has no start pose: its PlayerStartPose object is missing");
  // Written as a negated comparison so that a NaN countdown is refused along with zero and
  // negative ones.
  if (i >= static_cast<int>(levelsTimerList.size()) || !(levelsTimerList[i] > 0))
    problems.push_back("has no countdown in levelsTimerList");
  const GameObject* root = design ? design->LevelObj.get() : nullptr;
  const int soldiers = root ? static_cast<int>(root->getComponentsInChildren<TerroristAI>(true).size()) : 0;
  // A target of 5 with 3 soldiers is refused, while 3 with 5 soldiers passes. Without a level root
  // the soldier count is 0, so any positive target is refused.
  if (level->target > soldiers)
    problems.push_back("asks for " + std::to_string(level->target) + (level->target == 1 ? " kill" : " kills") +
                       " but places " + std::to_string(soldiers) + (soldiers == 1 ? " soldier" : " soldiers"));
  if (level->target <= 0) {
    // A target of 0 always passes the soldier count above, so this is the test that shows whether
    // such a level has anything to shoot at.
    if (!root || !holdsTagged(*root, "bottleYellow")) problems.push_back("is a bottle level (target 0) without bottles");
  }
  return problems;
}

// Returns the index to play. Suppose no level is built yet and index 3 is chosen but broken: 3 is
// built and refused, then 0 is built and also fails, then 1 is built and is sound. Index 1 is
// returned, 2 and anything after 3 stay unbuilt, and the log says that level 2 plays instead of
// level 4, since messages count from 1.
int GameplayController::checkLevels() {
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  // The scene builds a level's content when it is first needed, so a level is looked at when
  // that matters: the chosen one, every one already built, and when the chosen one is refused
  // the ones up to the first sound level that plays instead.
  World& world = engine().world();
  auto root = [&](int i) -> GameObject* {
    return i >= 0 && i < static_cast<int>(AllLevels.size()) ? AllLevels[i].LevelObj.get() : nullptr;
  };
  auto unbuilt = [&](int i) { return root(i) && world.isDeferred(*root(i)); };
  auto build = [&](int i) {
    if (GameObject* r = root(i)) world.buildDeferred(*r);
  };
  // Must come before levelProblems, which looks for soldiers and bottles among the objects under
  // the level's root.
  build(SelectedLevel);
  const bool chosenRefused = !levelProblems(SelectedLevel).empty();
  int firstSound = -1;
  bool chosenSound = true;
  for (int i = 0; i < levels; ++i) {
    if (unbuilt(i)) {
      // With a sound choice, unbuilt levels are passed over. With a refused one, they are built
      // one at a time until a sound level turns up.
      if (!chosenRefused || firstSound >= 0) continue;
      build(i);
    }
    const std::vector<std::string> problems = levelProblems(i);
    for (const std::string& p : problems) engine().log().warn("GameplayController: level " + std::to_string(i + 1) + " " + p);
    if (problems.empty() && firstSound < 0) firstSound = i;
    if (!problems.empty() && i == SelectedLevel) chosenSound = false;
  }
  // The chosen index also comes back when no level is sound, and when it lies outside the
  // catalogue, because the loop never visits it there.
  if (chosenSound || firstSound < 0) return SelectedLevel;
  engine().log().warn("GameplayController: level " + std::to_string(SelectedLevel + 1) + " cannot be played; level " +
                      std::to_string(firstSound + 1) + " plays instead");
  // The Store still names the refused level; this flag makes LevelCompleted go by SelectedLevel
  // instead.
  refused_ = true;
  return firstSound;
}

void GameplayController::start() {
  // 6.
  Monotization::LoadAds(engine());
  // 7.
  if (Vennik::GameManager::instance && _selectedLevel) Vennik::GameManager::instance->setCurrentLevel(*_selectedLevel);
  // 8.
  if (!soundController) soundController = SoundController::instance_;
  if (soundController) soundController->InGamePlay();
  // 9.
  if (SelectedLevel >= 0 && SelectedLevel < static_cast<int>(levelsTimerList.size()))
    timerVar = levelsTimerList[SelectedLevel];
  // The look turns at the sensitivity the player chose, from the first frame.
  if (_levelPaused)
    if (auto* pause = _levelPaused->getComponent<LevelPause>()) pause->applyStoredSensitivity();
}

void GameplayController::StartGame() {
  // next is static and outlives the scene, so a true left by an earlier completion is cleared
  // here.
  next = false;
  ShowLevelObjective();
}

// Expects _selectedLevel to be set already. Every level object but the chosen one is switched off,
// and an index outside AllLevels switches them all off. A sniper level takes the joystick away and
// brings its own bullet count from AllLevels.
void GameplayController::ActivateLevel(int sLevel) {
  for (int i = 0; i < static_cast<int>(AllLevels.size()); ++i) {
    LevelDesing& level = AllLevels[i];
    if (i != sLevel) {
      if (level.LevelObj) level.LevelObj->setActive(false);
      continue;
    }
    if (level.LevelObj) level.LevelObj->setActive(true);
    if (Player && level.PlayerStartPose) {
      Player->transform().setPosition(level.PlayerStartPose->transform().position());
      Player->transform().setRotation(level.PlayerStartPose->transform().rotation());
    }
    const bool sniper = _selectedLevel && _selectedLevel->isSniperLevel;
    if (auto* controls = engine().world().findObjectOfType<InputControl>()) controls->enableJoystick(!sniper);
    if (sniper)
      if (auto* guns = engine().world().findObjectOfType<GunDataManager>()) guns->setWeapon(7, level.SniperBullets);
  }
}

void GameplayController::ShowLevelObjective() {
  // Without a panel the method leaves before it sets timer, so it does not start the countdown.
  if (!_levelObjectivePanel) return;
  _levelObjectivePanel->setActive(true);
  if (auto* panel = _levelObjectivePanel->getComponent<LevelObjective>(); panel && _selectedLevel)
    panel->setObjectivePanel(_selectedLevel->getObjective(), std::to_string(_selectedLevel->getReward()), SelectedLevel);
  timer = true;
}

void GameplayController::update() {
  // A decided match is not failed by its countdown: the last kill's slow motion runs on game
  // time, and the level completes only when it ends. It shows the time it stopped at.
  if (timer && matchDecided()) {
    timer = false;
    showCountdown();
  }
  if (timer) {
    timerVar -= engine().time().deltaTime;
    showCountdown();
  }
  if (timerVar <= 0 && !timeUp && !matchDecided()) {
    LevelFailed();
    timer = false;
    timeUp = true;
  }
}

void GameplayController::showCountdown() {
  // Split the whole seconds the display shows, so 119.99 s reads 02:00 and never 01:60,
  // and the last fraction of a second never reads as a negative minute.
  const float shown = std::max(0.0f, std::round(timerVar));
  if (minutesText) minutesText->setText(format::number(std::floor(shown / 60), "00"));
  if (secondsText) secondsText->setText(format::number(std::fmod(shown, 60.0f), "00"));
}

bool GameplayController::matchDecided() const {
  const auto* match = Vennik::GameManager::instance;
  const bool decided = match && (match->gameState == Vennik::GameState::Completed || match->gameState == Vennik::GameState::Failed);
  return decided || decided_;
}

// Takes health on a scale of 100 and works with the fraction, so 35 fills the bar to 0.35.
void GameplayController::SetPlayerHealth(float h) {
  const float f = h / 100;
  engine().log().debug(format::text(f) + "Remaining Health");
  if (BulletHit) BulletHit->play();
  if (BloodImg) BloodImg->setActive(true);
  // Ends the hit sound and the blood image half a second later.
  invoke("Delay", 0.5f);
  if (PlayerHealthBar) PlayerHealthBar->setFillAmount(f);
  // A death after the last needed kill is a win, which the match state completes.
  const bool won = Vennik::GameManager::instance && Vennik::GameManager::instance->gameState == Vennik::GameState::Completed;
  // The limit lies just above zero: a health of 0.5 gives 0.005 and fails the level, while 1 gives
  // 0.01 and plays on.
  if (f <= 0.009f && !won) {
    engine().log().debug("LevelFailed");
    LevelFailed();
  }
}

void GameplayController::Delay() {
  if (BulletHit) BulletHit->stop();
  if (BloodImg) BloodImg->setActive(false);
}

void GameplayController::updateTargetTxt(int t, int) {
  if (TargetTxt) TargetTxt->setText(std::to_string(t));
}

void GameplayController::updateScoreTxt(int score) {
  if (ScoreTxt) ScoreTxt->setText(std::to_string(score));
}

void GameplayController::LevelCompleted() {
  // A level is decided once: nothing completes it again, pays again or fails it afterwards
  // (its countdown included).
  if (decided_) return;
  decided_ = true;
  Store store = Store::of(engine());
  // Stops the countdown, so the time on display freezes at the moment of the win.
  timer = false;
  // 1.
  vibrate();
  engine().log().debug("LevelCompelte");
  // 2. Only the newest unlocked level unlocks the next one.
  const int levels = GameData::Instance ? GameData::Instance->levelCount() : 0;
  const int unlocked = store.getWithin(keys::TotalLevels, 0, levels);
  // A level played in place of a refused one unlocks as itself, not as the one refused.
  const int played = refused_ ? SelectedLevel : store.getWithin(keys::SelectedLevel, 0, levels - 1);
  // With 3 levels unlocked the newest has index 2, and 3 - 2 = 1 unlocks another. Replaying index
  // 0 gives 3 and unlocks nothing.
  if (unlocked - played == 1) {
    FbLogger::Instance(engine()).logEvent("Level completed No" + std::to_string(unlocked + 1));
    // unlockAfterCompletion would not do here: it reads the stored SelectedLevel, which names the
    // wrong level after a refusal.
    Vennik::progress::unlockOneMore(store, levels);
  }
  // 3. Every completion pays.
  const int reward = _selectedLevel ? _selectedLevel->getReward() : 0;
  store.set(keys::TotalCash, platform::counts::add(store.get(keys::TotalCash), reward));
  // 4.
  if (_levelComplete) _levelComplete->setActive(true);
  next = true;
  // 5.
  if (soundController) soundController->GameComplete();
  // 6.
  if (LevelCompleteReward) LevelCompleteReward->setText(std::to_string(reward));
}

// Writes nothing to the Store, so failing costs neither cash nor progress. When time runs out the
// GameManager is not told, and decided_ is what stops a later kill from turning the loss into a
// win.
void GameplayController::LevelFailed() {
  if (decided_) return;
  decided_ = true;
  timer = false;
  vibrate();
  if (_levelFailed) _levelFailed->setActive(true);
  if (soundController) soundController->GameOverSound();
}

// One method serves both directions and flips gamePaused at each call. Resuming loads the next ad
// and sets a again, which lets the following pause show one.
void GameplayController::GamePause() {
  vibrate();
  gamePaused = !gamePaused;
  if (gamePaused) {
    if (_levelPaused) _levelPaused->setActive(true);
    if (a) {
      Monotization::ShowAds(engine(), true);
      a = false;
    }
    engine().time().timeScale = 0;
  } else {
    if (_levelPaused) _levelPaused->setActive(false);
    engine().destroy(pausebanner.get());
    Monotization::LoadAds(engine());
    a = true;
    engine().time().timeScale = 1;
    // Only Paused goes back to Gameplay, so a match that was already Completed or Failed keeps its
    // result.
    if (auto* match = Vennik::GameManager::instance; match && match->gameState == Vennik::GameState::Paused)
      match->gameState = Vennik::GameState::Gameplay;
  }
}

bool GameplayController::leaving() const { return engine().scenes().loadPending(); }

// The buttons that leave the level act once: a second tap before the next scene starts (two
// taps in one frame, on one button or on two) finds the way already taken and changes nothing.
void GameplayController::OnHomePressed() {
  if (!leaving()) engine().scenes().load(1);
}

void GameplayController::OnReplayPressed() {
  if (!leaving()) engine().scenes().load(3);
}

void GameplayController::OnContinueePressed() {
  if (leaving()) return;
  Store store = Store::of(engine());
  Vennik::progress::advanceSelectedLevel(store, GameData::Instance ? GameData::Instance->levelCount() : 0);
  next = true;
  engine().scenes().load(1);
}

void GameplayController::ShowTutorial() {
  if (_tutorialPanel) _tutorialPanel->setActive(true);
}

void GameplayController::vibrate() {
  if (auto* app = engine().service<app::AppServices>()) app->vibrate();
}

void GameplayController::describe(TypeBuilder<GameplayController>& t) {
  using G = GameplayController;
  t.field("a", &G::a).field("soundController", &G::soundController).field("BulletHit", &G::BulletHit);
  t.field("BloodImg", &G::BloodImg).field("LevelCompleteReward", &G::LevelCompleteReward);
  // A level's time shows as mm:ss: from a second to 99:59.
  t.field("levelsTimerList", &G::levelsTimerList, Range{1, 99 * 60 + 59}).field("timer", &G::timer).field("timeUp", &G::timeUp);
  t.field("timerVar", &G::timerVar).field("minutesText", &G::minutesText).field("secondsText", &G::secondsText);
  t.field("objectiveBanner", &G::objectiveBanner).field("pausebanner", &G::pausebanner);
  t.field("TargetTxt", &G::TargetTxt).field("ScoreTxt", &G::ScoreTxt).field("PlayerHealthBar", &G::PlayerHealthBar);
  t.field("Player", &G::Player).field("_selectedLevel", &G::_selectedLevel).field("SelectedLevel", &G::SelectedLevel);
  t.field("Testing", &G::Testing).field("_tutorialPanel", &G::_tutorialPanel);
  t.field("_levelObjectivePanel", &G::_levelObjectivePanel).field("_levelComplete", &G::_levelComplete);
  t.field("_levelFailed", &G::_levelFailed).field("_levelPaused", &G::_levelPaused);
  t.property<bool>("next", [](const G&) { return G::next; }, [](G&, bool v) { G::next = v; });
  t.field("gamePaused", &G::gamePaused).field("AllLevels", &G::AllLevels);
  t.op("StartGame", &G::StartGame).op("ActivateLevel", &G::ActivateLevel).op("ShowLevelObjective", &G::ShowLevelObjective);
  t.op("SetPlayerHealth", &G::SetPlayerHealth).op("Delay", &G::Delay).op("updateScoreTxt", &G::updateScoreTxt);
  t.op("LevelCompleted", &G::LevelCompleted).op("LevelFailed", &G::LevelFailed).op("GamePause", &G::GamePause);
  t.op("OnHomePressed", &G::OnHomePressed).op("OnReplayPressed", &G::OnReplayPressed);
  t.op("OnContinueePressed", &G::OnContinueePressed).op("ShowTutorial", &G::ShowTutorial);
  t.op("PauseWhenAway", &G::PauseWhenAway);
}
