// Level selection on the shipped menu scene: choosing playable and locked levels, the
// typewriter, the video unlock, and stored counts the menu cannot use.
#include "advertising/UnityRewardedVideoCalling.h"
#include "core/GameData.h"
#include "frontend/LevelSlectionManager.h"
#include "frontend/MenuFixture.h"
#include "frontend/StartPanel.h"
#include "platform/ui/Image.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

// Plays the level selection of the shipped menu scene through taps, direct calls and simulated
// time, then checks the texts, locks, stored settings and events. Counts are mostly stored before
// loadMenu(), because the menu reads them as it comes up. Levels are counted from 0 in code and in
// SelectedLevel but from 1 in the texts and events, so "Level 3" is stored as 2. The last tests
// cover the earlier selection screen, which follows unlockNum instead, and the legibility of the
// tiles.
struct LevelSelectionTest : testing_support::MenuFixture {
  UIManager& openLevelSelection() {
    UIManager& m = loadMenu();
    frames(40);
    EXPECT_EQ(tap("Canvas/MainMenu/Levels"), "");
    frames(40);
    return m;
  }
  // The level events among the app events (the adverts log their own).
  std::vector<std::string> analytics() const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix; an event without a name reads as empty and is passed over.
    for (const auto& e : eventsOf("analytics"))
      if (const std::string name = e.value("name", ""); name.rfind("Level ", 0) == 0) out.push_back(name);
    return out;
  }
};

TEST_F(LevelSelectionTest, ALockedLevelTypesItsMessageAndStartsNothing) {
  UIManager& m = openLevelSelection();
  ASSERT_EQ(tap("Canvas/LevelSelection/Levels/Level 2"), "") << "the lock overlay lets the tap through";
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), "Y") << "the first letter at once";
  seconds(0.5);
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), "Yo");
  EXPECT_EQ(text("Canvas/LevelSelection/LevelNumber"), "");
  const std::string message = "You have to complete the previous level";
  // The message has 39 characters at half a second each. The first appears at once and the last at
  // 19 seconds, and the routine ends at 19.5, inside the 20 seconds that have passed by now.
  seconds(0.5 * message.size());
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), message);
  // The number and the reward are filled in only when the typing ends, which is why the number was
  // still empty above.
  EXPECT_EQ(text("Canvas/LevelSelection/LevelNumber"), "Level: 2");
  EXPECT_EQ(text("Canvas/LevelSelection/Reward"), "40");
  EXPECT_FALSE(at("Canvas/LevelSelection/GameStart").activeSelf());
  EXPECT_EQ(m.levelDescription, message);
  EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
  EXPECT_EQ(store.get(keys::SelectedLevel), 0) << "nothing stored";
  EXPECT_EQ(analytics(), std::vector<std::string>{"Level Start No2"}) << "locked choices are counted too";
}

TEST_F(LevelSelectionTest, APlayableChoiceStoresItAndLoadsTheNextSceneHalfASecondLater) {
  // Three open levels are indexes 0 to 2, so Level 3 is the last one that can be played.
  store.set(keys::TotalLevels, 3);
  UIManager& m = openLevelSelection();
  ASSERT_EQ(tap("Canvas/LevelSelection/Levels/Level 3"), "");
  EXPECT_EQ(store.get(keys::SelectedLevel), 2);
  EXPECT_EQ(m.currentLevel, 2);
  EXPECT_EQ(m.levelDescription, "Sniper: take out 2 lookouts from the ridge.");
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), "S");
  // The two waits bracket the half second: at 0.45 the menu is still there, at 0.55 the next scene
  // has been loaded.
  seconds(0.45);
  EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
  seconds(0.1);
  EXPECT_EQ(engine.scenes().activeIndex(), 2) << "the choice leads to build index 2";
  EXPECT_EQ(analytics(), std::vector<std::string>{"Level Start No3"});
}

TEST_F(LevelSelectionTest, TheTypewriterShowsTheStartPanelWhenAPlayableTextEnds) {
  UIManager& m = openLevelSelection();
  m.currentLevel = 0;
  m.startRoutine(m.typeMyMessage("Go!", true), "typeMyMessage");
  // The second typewriter clears the "G" the first has just written and puts down "O". After half
  // a second the two append "o" and "l", after a second "!" and "d", which gives "Ool!d".
  m.startRoutine(m.typeMyMessage("Older", false), "typeMyMessage");
  seconds(1.45);
  EXPECT_EQ(text("Canvas/LevelSelection/LevelNumber"), "");
  // "Go!" has three letters, so its routine ends at 1.5 seconds, between the two checks. Being the
  // playable one, it shows the start panel, and the number comes from currentLevel, 0 shown as 1.
  seconds(0.1);
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), "Ool!d") << "both typewriters append until one ends";
  EXPECT_EQ(text("Canvas/LevelSelection/LevelNumber"), "Level: 1");
  EXPECT_EQ(text("Canvas/LevelSelection/Reward"), "25");
  EXPECT_TRUE(at("Canvas/LevelSelection/GameStart").activeSelf());
  EXPECT_EQ(engine.scheduler().routineCount(), 0u) << "the first to end stops every routine of the menu";
  // Time enough for the "e" and "r" of "Older", which must not appear because that routine was
  // stopped as well.
  seconds(3);
  EXPECT_EQ(text("Canvas/LevelSelection/Description"), "Ool!d");
}

TEST_F(LevelSelectionTest, AVideoUnlocksOneMoreLevelUpToTheWholeMission) {
  UIManager& m = openLevelSelection();
  // The video button's watched video sends the unlock to the menu (played in first_session).
  auto* video = at("Canvas/LevelSelection/Levels/Video").getComponent<UnityRewardedVideoCalling>();
  ASSERT_TRUE(video);
  EXPECT_EQ(video->rewardTarget.get(), &m.gameObject());
  EXPECT_EQ(video->rewardMessage, "rewardedVideo");
  // Sends the message the button is set up with straight to its target, so the unlock is tested
  // without playing a video.
  engine.sendMessage(*video->rewardTarget, video->rewardMessage);
  EXPECT_TRUE(engine.log().contains("LevelCompelte"));
  EXPECT_EQ(store.get(keys::TotalLevels), 2);
  EXPECT_EQ(store.get(keys::unLockLevels), 3);
  // The locks begin with the second level: lockButtons[0] belongs with LevelButtons[1], now open
  // and white, and lockButtons[1] with LevelButtons[2], still locked and grey.
  EXPECT_FALSE(m.lockButtons[0]->activeSelf());
  EXPECT_TRUE(m.lockButtons[1]->activeSelf());
  EXPECT_EQ(m.LevelButtons[1]->image()->color(), Color(1, 1, 1, 1));
  EXPECT_EQ(m.LevelButtons[2]->image()->color(), Color(0.5f, 0.5f, 0.5f, 1));

  // With every level open it stays at the mission's twelve and hides every overlay.
  store.set(keys::TotalLevels, 12);
  store.set(keys::unLockLevels, 13);
  // The counts were changed after the menu loaded, so this also shows that the unlock reads the
  // store afresh. TotalLevels is held at 12, while unLockLevels goes on counting from 13 to 14.
  m.rewardedVideo();
  EXPECT_EQ(store.get(keys::TotalLevels), 12);
  EXPECT_EQ(store.get(keys::unLockLevels), 14);
  for (const auto& lock : m.lockButtons) EXPECT_FALSE(lock->activeSelf());
  for (const auto& b : m.LevelButtons) EXPECT_EQ(b->image()->color(), Color(1, 1, 1, 1));
}

TEST_F(LevelSelectionTest, UnlockedLevelsShowWithoutTheirLocksOnTheNextVisit) {
  store.set(keys::TotalLevels, 4);
  store.set(keys::unLockLevels, 5);
  UIManager& m = loadMenu();
  // The field is the stored count less two: 5 gives 3, the number of locks that are taken away.
  EXPECT_EQ(m.unlockLevels, 3);
  // Locks 0 to 2 are off, which opens Levels 2 to 4; from lock 3, on Level 5, they stay on. With
  // the first level that makes the four white buttons checked next.
  for (size_t k = 0; k < m.lockButtons.size(); ++k) EXPECT_EQ(m.lockButtons[k]->activeSelf(), k >= 3) << k;
  for (size_t i = 0; i < m.LevelButtons.size(); ++i)
    EXPECT_EQ(m.LevelButtons[i]->image()->color().r, i < 4 ? 1.0f : 0.5f) << i;
}

TEST_F(LevelSelectionTest, StoredCountsTheMenuCannotUseReadAsTheFirstRunAndStayStored) {
  store.set(keys::TotalLevels, 99);
  store.set(keys::unLockLevels, -4);
  UIManager& m = loadMenu();
  frames(3);
  EXPECT_EQ(m.LevelButtons[0]->image()->color().r, 1.0f);
  EXPECT_EQ(m.LevelButtons[1]->image()->color().r, 0.5f) << "99 levels read as the single first one";
  // The stored -4 is not used as it is, which would give -6; it is read as 0, and 0 less two is
  // -2.
  EXPECT_EQ(m.unlockLevels, -2);
  EXPECT_EQ(store.get(keys::TotalLevels), 99) << "reading rewrites nothing";
  EXPECT_EQ(store.get(keys::unLockLevels), -4);
  // Both calls need the counts again, so they would repeat the warnings if those were not limited
  // to one for each key.
  m.SelectLevel(1);
  m.UpdateLevelsUI();
  EXPECT_EQ(warningsContaining("TotalLevels = 99"), 1) << "one warning per key";
  EXPECT_EQ(warningsContaining("unLockLevels = -4"), 1);
  EXPECT_EQ(m.levelDescription, "You have to complete the previous level");
}

TEST_F(LevelSelectionTest, AChoiceOutsideTheMissionStartsNothing) {
  UIManager& m = loadMenu();
  // The mission's levels are indexes 0 to 11, so 12 and -1 are the nearest values outside it on
  // either side.
  m.SelectLevel(12);
  m.SelectLevel(-1);
  // Longer than the half second after which a playable choice changes the scene, so a load that
  // had been started would show by now.
  seconds(1);
  EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
  EXPECT_EQ(warningsContaining("no level"), 2);
}

TEST_F(LevelSelectionTest, TheEarlierScreenHighlightsTheUnlockedLevelAfterHalfASecondAndLocksTheRest) {
  // unlockNum is nothing the game writes: absent, only the first level is open; set by hand, it counts.
  for (const auto& [stored, highlighted] : {std::pair{-1, 0}, std::pair{3, 3}}) {
    SCOPED_TRACE(stored);
    if (stored >= 0) store.set(keys::unlockNum, stored);
    UIManager& m = loadMenu();
    frames(3);
    GameObject& screen = at("Canvas/EarlierLevelSelect");
    EXPECT_FALSE(screen.activeSelf()) << "switched off in the menu, which plays through its own selection";
    screen.setActive(true);
    frames(1);
    auto* manager = screen.getComponent<LevelSlectionManager>();
    auto* locks = screen.getComponent<LockedLevels>();
    ASSERT_TRUE(manager && locks);
    ASSERT_EQ(manager->imageButton.size(), 12u);
    ASSERT_EQ(locks->locks.size(), 12u);
    EXPECT_TRUE(engine.log().contains("Load selection"));
    // Locks stay on only above the highlighted index: with 3, locks 0 to 3 are off and 4 to 11 on.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(locks->locks[i]->activeSelf(), highlighted < i) << i;
    // Still short of the half second, so the flag is set and no highlight is on yet; the further
    // 0.2 seconds below go past it.
    seconds(0.4);
    EXPECT_TRUE(manager->once);
    for (const auto& h : manager->imageButton) EXPECT_FALSE(h->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(manager->once);
    EXPECT_EQ(manager->firstUnlock, highlighted);
    EXPECT_EQ(LevelSlectionManager::indexLevel, highlighted);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(manager->imageButton[i]->activeSelf(), i == highlighted) << i;
    // The menu's own selection is untouched: its locks follow TotalLevels, not unlockNum.
    EXPECT_EQ(m.LevelButtons[1]->image()->color().r, 0.5f);
    EXPECT_TRUE(m.lockButtons[0]->activeSelf());
  }
}

TEST_F(LevelSelectionTest, TheEarlierScreenHighlightsTheTappedLevelWithAClickAndItsPlayButtonGoesToTheMenu) {
  loadMenu();
  frames(3);
  at("Canvas/EarlierLevelSelect").setActive(true);
  // Lets the delayed first highlight come and go before the tap, so that it cannot replace the
  // tapped level's highlight afterwards.
  seconds(1);
  auto* manager = at("Canvas/EarlierLevelSelect").getComponent<LevelSlectionManager>();
  size_t mark = events.size();
  ASSERT_EQ(tap("Canvas/EarlierLevelSelect/Level 6"), "");
  // Level 6 is index 5, and its highlight has to be the only one left on.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(manager->imageButton[i]->activeSelf(), i == 5) << i;
  EXPECT_EQ(manager->_selectedLevel.objective, GameData::Instance->getSelectedLevel(0, 5).objective);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"button_click"});
  // Full volume even with the sound switched off.
  store.set(keys::IsSoundOn, 1);
  ASSERT_EQ(tap("Canvas/EarlierLevelSelect/Level 2"), "");
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"button_click"});
  EXPECT_EQ(store.get(keys::SelectedLevel), 0) << "it chooses nothing for play";
  // Set to true beforehand so that the false read below can only come from the Play button.
  StartPanel::first = true;
  ASSERT_EQ(tap("Canvas/EarlierLevelSelect/Play"), "");
  frames(2);
  EXPECT_FALSE(StartPanel::first);
  EXPECT_EQ(engine.scenes().activeIndex(), 1);
  // The flag is static and outlives this test, so it is put back to true for whichever test runs
  // next.
  StartPanel::first = true;
}

TEST_F(LevelSelectionTest, ALockedTileKeepsItsNameAndRewardReadableBesideItsLockBadge) {
  openLevelSelection();
  // Contrast of two colours as the eye weighs them (1 to 21; 4.5 reads as body text).
  const auto luminance = [](const Color& c) {
    // Turns a stored sRGB channel into linear light; the channels may be weighted and added only
    // in that form.
    const auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  const auto contrast = [&](const Color& a, const Color& b) {
    const float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
  };
  const auto overlap = [](const ui::ScreenRect& a, const ui::ScreenRect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not count as
    // overlapping.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };
  // With nothing stored, Level 1 is open and Level 7 locked, so both looks of a tile go through
  // the same checks.
  for (const char* tile : {"Canvas/LevelSelection/Levels/Level 1", "Canvas/LevelSelection/Levels/Level 7"}) {
    SCOPED_TRACE(tile);
    const std::string t = tile;
    const auto name = ui.rectOf(at(t + "/Caption")), reward = ui.rectOf(at(t + "/Reward")), strip = ui.rectOf(at(t + "/Strip"));
    ASSERT_TRUE(name && reward && strip);
    // The reward sits on its dark strip in a light colour, whatever tint the tile has.
    EXPECT_TRUE(overlap(*reward, *strip));
    const Color text = at(t + "/Reward").getComponent<ui::Text>()->color();
    const Color under = at(t + "/Strip").getComponent<ui::Image>()->color();
    EXPECT_GT(contrast(text, under), 4.5f);
    // The name stands clear of the strip and of the lock badge.
    EXPECT_FALSE(overlap(*name, *strip));
    if (at(t + "/Lock").activeInHierarchy()) {
      const auto lock = ui.rectOf(at(t + "/Lock"));
      ASSERT_TRUE(lock);
      EXPECT_FALSE(overlap(*name, *lock));
      EXPECT_FALSE(overlap(*reward, *lock));
    }
  }
  // Confirms that the loop met one tile with its badge and one without; otherwise the badge checks
  // could have been skipped unnoticed.
  EXPECT_TRUE(at("Canvas/LevelSelection/Levels/Level 7/Lock").activeInHierarchy());
  EXPECT_FALSE(at("Canvas/LevelSelection/Levels/Level 1/Lock").activeInHierarchy());
}

}  // namespace
