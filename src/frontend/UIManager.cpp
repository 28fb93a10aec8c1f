/*
 * Runs the menu scene from two kinds of state: the panel now shown, and the level progress held in
 * stored settings. Panel changes pass through OpenMenu, which records the new panel and lets
 * update fade it in. Choosing a level checks it against the mission and the unlocked count, stores
 * it, schedules the scene load and starts the typewriter text. Lock objects and button colours are
 * refreshed separately, from two different stored keys, so a change in progress has to refresh
 * both.
 */
#include "frontend/UIManager.h"

#include <algorithm>

#include "advertising/FbLogger.h"
#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/GameplayController.h"
#include "core/Store.h"
#include "frontend/ExternalLink.h"
#include "frontend/MenuPanels.h"
#include "frontend/SoundController.h"
#include "frontend/StoreUIManager.h"
#include "platform/app/AppServices.h"
#include "platform/app/Settings.h"
#include "platform/engine/Counts.h"

using namespace platform;
using Vennik::Store;
namespace keys = Vennik::keys;

// The order matters: the sound player is fetched before OpenMenu, which plays a click through it,
// and the level buttons are collected before UpdateLevelsUI colours them.
void UIManager::start() {
  Store store = Store::of(engine());
  // 1. The sound player may be missing (a scene played on its own); then the menu is silent.
  soundController = SoundController::instance_;
  // 2.
  Monotization::LoadAds(engine());
  // 3.
  hideUnlockedLocks();
  // 4. Undo a pause left over from gameplay.
  engine().time().timeScale = 1;
  // 5.
  if (GameplayController::next) {
    OpenMenu("LevelSelection");
    GameplayController::next = false;
  } else {
    OpenMenu("MainMenu");
  }
  // 6.
  store.initialise(keys::TotalLevels);
  store.initialise(keys::SelectedLevel);
  // 7.
  buildLevelButtons();
  // 8.
  if (GameData::Instance && !GameData::Instance->Missions.empty()) {
    const Vennik::Mission& mission = GameData::Instance->getSelectedMission(0);
    if (MissionTitleTxt) MissionTitleTxt->setText(mission.getName());
    if (MissionDescriptionTxt) MissionDescriptionTxt->setText(mission.getDescription());
  }
  // 9.
  UpdateLevelsUI();
  // 10.
  if (soundController) soundController->MenuMusicPlay();
}

// At a changeSpeed of 2 a full fade takes about half a second; canChange then drops, so a finished
// panel costs no more work.
void UIManager::update() {
  // Touches reach a panel only once it is fully shown.
  if (canChange && CurrentMenuCG && menu_panels::fadeIn(*CurrentMenuCG, engine().time().deltaTime * changeSpeed))
    canChange = false;
}

void UIManager::OpenMenu(const std::string& Name) {
  // 1.
  if (soundController) soundController->ButtonClickPlay();
  // 2., 3. An unknown name hides every panel and keeps the current one.
  if (ui::PanelGroup* panel = menu_panels::choose(Menues, Name)) {
    currentMenu = Name;
    CurrentMenuCG = panel;
    canChange = true;
  }
}

// Decides from currentMenu alone. The main menu and the exit question lead to each other, so
// pressing back repeatedly alternates between them; a name not listed here does nothing.
void UIManager::Back() {
  if (currentMenu == "ExitMenu" || currentMenu == "LevelSelection" || currentMenu == "Settings") {
    OpenMenu("MainMenu");
  } else if (currentMenu == "MainMenu") {
    OpenMenu("ExitMenu");
  } else if (currentMenu == "Store") {
    // A store sub-panel steps back to the gun list first.
    auto* store = engine().world().findObjectOfType<StoreUIManager>();
    if (store && store->currentSubmenu != "GunStore")
      store->OpenSubmenu("GunStore");
    else
      OpenMenu("MainMenu");
  }
}

void UIManager::PlayGame() { engine().scenes().load("CutScene"); }

void UIManager::EnableGuns() {
  if (StorePanel) StorePanel->setActive(true);
}
void UIManager::DisableGuns() {
  if (StorePanel) StorePanel->setActive(false);
}

// The sound plays even when the pop-up object is not set.
void UIManager::showPopUp(GameObject* popUp, bool on) {
  if (popUp) popUp->setActive(on);
  if (soundController) soundController->PlayButtonClickPlay();
}
void UIManager::settingsPanel_On() { showPopUp(settingsPanel.get(), true); }
void UIManager::settingsPanel_Off() { showPopUp(settingsPanel.get(), false); }
void UIManager::exitPanel_On() { showPopUp(exitPanel.get(), true); }
void UIManager::exitPanel_Off() { showPopUp(exitPanel.get(), false); }

void UIManager::quitApplication() {
  // Saved first, because the process may end during the quit call.
  Store::of(engine()).save();
  if (auto* app = engine().service<app::AppServices>())
    app->quit();
  else
    engine().requestQuit();
}

void UIManager::OnButtonClick(const std::string& typeOfButton) {
  if (typeOfButton == "MoreGames") {
    openLink("moreGamesUrl");
  } else if (typeOfButton == "Rateus") {
    // The details page of this very game.
    auto* app = engine().service<app::AppServices>();
    // Without the app service the name is empty, and the check below decides what happens to it.
    const std::string package = app ? app->packageName() : std::string();
    if (const std::string problem = ExternalLink::problemWithPackage(package); !problem.empty())
      engine().log().warn(problem);
    else
      openLink("rateUsUrlPrefix", package);
  } else if (typeOfButton == "Privacy") {
    openLink("privacyPolicyUrl");
  }
  // "Share" and anything else open nothing.
}

// Checks only the base address read from settings. A suffix is appended as given, so the caller
// has to check it first, as the "Rateus" branch does with the package name.
void UIManager::openLink(const std::string& setting, const std::string& suffix) {
  auto* settings = engine().service<app::Settings>();
  auto* app = engine().service<app::AppServices>();
  // A missing settings service gives an empty base, which goes through the same check as a
  // configured one.
  const std::string base = settings ? settings->string(setting) : std::string();
  const std::string problem = ExternalLink::problemWithAddress(setting, base);
  if (!problem.empty()) {
    engine().log().warn(problem);
    return;
  }
  if (app) app->openUrl(base + suffix);
}

Routine UIManager::loadAsynchronously(int sceneIndex) {
  if (loadingPanel) loadingPanel->setActive(true);
  // The panel stays up for 2.5 seconds before loading even begins.
  co_await Seconds(2.5);
  std::shared_ptr<AsyncLoad> load = engine().scenes().loadAsync(sceneIndex);
  while (!load->isDone()) {
    // Doubled so that the bar is full at half progress: 0.3 shows as 0.6, while 0.5 and above show
    // as 1.
    if (slider) slider->setValue(std::clamp(load->progress() * 2.0f, 0.0f, 1.0f));
    co_await NextFrame();
  }
}

// ---- Level selection

int UIManager::levelCount() const { return GameData::Instance ? GameData::Instance->levelCount() : 0; }

// With five levels, a stored 3 reads as 3 and a stored 9 as the key's initial value. The upper
// bound is at least 1, so the range stays valid when there are no levels.
int UIManager::unlockedLevels() {
  // A count below one or past the mission reads as the first run's single level.
  const int n = levelCount();
  return stored_.read(keys::TotalLevels, 1, std::max(1, n), keys::TotalLevels.initial);
}

// Two is taken off the stored count: 4 hides the first two locks, while 2 or less gives zero or a
// negative number and the loop does not run. This count comes from unLockLevels, whereas
// unlockedLevels reads TotalLevels.
void UIManager::hideUnlockedLocks() {
  // 1.
  unlockLevels = stored_.count(keys::unLockLevels) - 2;
  // 2.
  engine().log().debug("lock btns" + std::to_string(unlockLevels));
  // 3.
  const int hide = std::min(unlockLevels, static_cast<int>(lockButtons.size()));
  for (int i = 0; i < hide; ++i)
    if (lockButtons[i]) lockButtons[i]->setActive(false);
}

void UIManager::buildLevelButtons() {
  LevelButtons.clear();
  if (!LevelParent) return;
  // The last child is not a level.
  const auto& children = LevelParent->transform().children();
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for a parent
  // without children. An entry is added for each child even if no button is found, so an index in
  // LevelButtons remains the level number.
  for (size_t i = 0; i + 1 < children.size(); ++i)
    LevelButtons.push_back(children[i]->gameObject().getComponent<ui::Button>());
}

// Changes colour only: with three unlocked, buttons 0 to 2 turn white and the rest grey. A grey
// button is not disabled here; SelectLevel turns the press away.
void UIManager::UpdateLevelsUI() {
  const int unlocked = unlockedLevels();
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    ui::Image* image = LevelButtons[i] ? LevelButtons[i]->image() : nullptr;
    if (!image) continue;
    image->setColor(static_cast<int>(i) < unlocked ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1});
  }
}

void UIManager::SelectLevel(int lvl) {
  // 1.
  currentLevel = lvl;
  // 2. Locked levels are counted too.
  FbLogger::Instance(engine()).logEvent("Level Start No" + std::to_string(counts::add(lvl, 1)));
  // Buttons come from the scene; one outside the mission starts nothing.
  if (lvl < 0 || lvl >= levelCount()) {
    engine().log().warn("no level " + std::to_string(lvl) + " in mission 0");
    return;
  }
  // Levels count from zero: with three unlocked, 2 may start and 3 is still locked.
  if (lvl < unlockedLevels()) {
    // 3.
    Store::of(engine()).set(keys::SelectedLevel, lvl);
    levelDescription = GameData::Instance->getSelectedLevel(0, lvl).getObjective();
    // The load is due after half a second however long the text is. At the default typingSpeed
    // that is about one letter, so a longer objective is still being typed when it comes.
    invoke("LoadingPanel_On", 0.5f);
    startRoutine(typeMyMessage(levelDescription, true), "typeMyMessage");
  } else {
    // 4.
    levelDescription = "You have to complete the previous level";
    startRoutine(typeMyMessage(levelDescription, false), "typeMyMessage");
  }
}

void UIManager::LoadingPanel_On() { engine().scenes().load(2); }

// The message is taken by value because the routine outlives the call that started it; a reference
// to levelDescription would change under it at the next selection. Despite its name, isLocked is
// true for a level that may start, and it decides whether GameStartPanel appears at the end.
Routine UIManager::typeMyMessage(std::string _message, bool isLocked) {
  // 1.
  if (DescriptionTxt) DescriptionTxt->setText("");
  if (LevelTxt) LevelTxt->setText("");
  if (RewardTxt) RewardTxt->setText("");
  if (GameStartPanel) GameStartPanel->setActive(false);
  // 2.
  for (char letter : _message) {
    if (DescriptionTxt) DescriptionTxt->setText(DescriptionTxt->text() + letter);
    co_await Seconds(typingSpeed);
  }
  // 3.
  if (LevelTxt) LevelTxt->setText("Level: " + std::to_string(counts::add(currentLevel, 1)));
  // Checked again because SelectLevel sets currentLevel even for a number outside the mission.
  if (RewardTxt && currentLevel >= 0 && currentLevel < levelCount())
    RewardTxt->setText(std::to_string(GameData::Instance->getSelectedLevel(0, currentLevel).getReward()));
  if (GameStartPanel) GameStartPanel->setActive(isLocked);
  // 4. The scheduled scene load is a timed call and still comes.
  stopAllRoutines();
}

// Passes the level count along with the store, then refreshes locks and colours, since each is
// drawn from its own key.
void UIManager::rewardedVideo() {
  // 1.
  engine().log().debug("LevelCompelte");
  // 2., 3.
  Store store = Store::of(engine());
  Vennik::progress::unlockOneMore(store, levelCount());
  // 4.
  hideUnlockedLocks();
  UpdateLevelsUI();
}

void UIManager::describe(TypeBuilder<UIManager>& t) {
  using U = UIManager;
  t.field("currentMenu", &U::currentMenu).field("canvasObjRef", &U::canvasObjRef);
  t.field("changeSpeed", &U::changeSpeed).field("Menues", &U::Menues).field("StorePanel", &U::StorePanel);
  t.field("canChange", &U::canChange).field("CurrentMenuCG", &U::CurrentMenuCG);
  t.field("DescriptionTxt", &U::DescriptionTxt).field("LevelTxt", &U::LevelTxt).field("typingSpeed", &U::typingSpeed);
  t.field("MissionTitleTxt", &U::MissionTitleTxt).field("MissionDescriptionTxt", &U::MissionDescriptionTxt);
  t.field("GameStartPanel", &U::GameStartPanel).field("levelDescription", &U::levelDescription);
  t.field("ObjectiveTxt", &U::ObjectiveTxt).field("RewardTxt", &U::RewardTxt).field("LevelParent", &U::LevelParent);
  t.field("LevelButtons", &U::LevelButtons).field("Locked", &U::Locked).field("Unlocked", &U::Unlocked);
  t.field("settingsPanel", &U::settingsPanel).field("exitPanel", &U::exitPanel);
  t.field("loadingText", &U::loadingText).field("loadingPanel", &U::loadingPanel).field("slider", &U::slider);
  t.field("unlockLevels", &U::unlockLevels).field("lockButtons", &U::lockButtons);
  t.field("soundController", &U::soundController).field("currentLevel", &U::currentLevel);
  t.op("OpenMenu", &U::OpenMenu).op("Back", &U::Back).op("PlayGame", &U::PlayGame);
  t.op("EnableGuns", &U::EnableGuns).op("DisableGuns", &U::DisableGuns);
  t.op("settingsPanel_On", &U::settingsPanel_On).op("settingsPanel_Off", &U::settingsPanel_Off);
  t.op("exitPanel_On", &U::exitPanel_On).op("exitPanel_Off", &U::exitPanel_Off);
  t.op("quitApplication", &U::quitApplication).op("OnButtonClick", &U::OnButtonClick);
  // Registered with routine rather than op, because it returns a Routine.
  t.routine("loadAsynchronously", &U::loadAsynchronously);
  t.op("SelectLevel", &U::SelectLevel).op("LoadingPanel_On", &U::LoadingPanel_On);
  t.op("UpdateLevelsUI", &U::UpdateLevelsUI).op("rewardedVideo", &U::rewardedVideo);
}
