// The main menu on the shipped menu scene: start-up, panels and their fade, Back, the
// outside links, playing and quitting.
#include "frontend/StoreUIManager.h"
#include "frontend/MenuFixture.h"
#include "platform/ui/Image.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

struct MenuTest : testing_support::MenuFixture {};

TEST_F(MenuTest, FirstStartUpStoresTheFirstRunKeysShowsTheMissionAndPlaysTheMenuMusic) {
  // Loading the menu has to set the scale back to 1, as checked below.
  engine.time().timeScale = 0;  // a pause left over from gameplay
  UIManager& m = loadMenu();
  EXPECT_EQ(store.get(keys::TotalLevels), 1);
  EXPECT_EQ(store.get(keys::SelectedLevel), 0);
  EXPECT_FALSE(store.has(keys::TotalCash)) << "the store has not been opened";
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(m.currentMenu, "MainMenu");
  EXPECT_EQ(text("Canvas/MainMenu/MissionTitle"), "Operation Desert Hawk");
  EXPECT_EQ(text("Canvas/MainMenu/MissionDescription"), "Fly in alone, clear the valley of terrorists and get out alive.");
  ASSERT_EQ(m.LevelButtons.size(), 12u) << "one button per catalogue level; the last child is not one";
  for (size_t i = 0; i < m.LevelButtons.size(); ++i) {
    SCOPED_TRACE(i);
    const Color c = m.LevelButtons[i]->image()->color();
    EXPECT_EQ(c, i == 0 ? Color(1, 1, 1, 1) : Color(0.5f, 0.5f, 0.5f, 1));
  }
  EXPECT_EQ(at("Canvas/LevelSelection/Levels/Video").getComponent<ui::Image>()->color(), Color(0.2f, 0.45f, 0.7f, 1))
      << "the trailing child is never tinted";
  ASSERT_EQ(m.lockButtons.size(), 11u);
  for (const auto& lock : m.lockButtons) EXPECT_TRUE(lock->activeSelf()) << "no overlay hidden on a first run";
  EXPECT_FALSE(at("Canvas/LevelSelection/Levels/Level 1/Lock").activeSelf()) << "the first level has no lock";
  EXPECT_TRUE(engine.log().contains("lock btns-2"));
  size_t mark = 0;
  const auto sounds = soundsSince(mark);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "music_menu"), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "button_click"), sounds.end()) << "opening the first panel clicks";
  // Stops the test here if the list is empty, since the next line indexes its first entry.
  ASSERT_FALSE(eventsOf("message").empty());
  EXPECT_EQ(eventsOf("message")[0]["operation"], "LoadAd");
}

TEST_F(MenuTest, AFreshPanelTakesTouchesOnlyOnceFullyShown) {
  UIManager& m = loadMenu();
  // Lets the first panel finish its own fade, or the tap would not reach the button.
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Settings"), "");
  EXPECT_EQ(m.currentMenu, "Settings");
  EXPECT_FALSE(ui.checkReachable(at("Canvas/MainMenu/Levels")).empty()) << "the old panel is hidden at once";
  // 0.5 s at the default rate: 30 frames at 60 a second, then the frame that opens it to touches.
  frames(29);
  // One frame short of the full fade: the panel is nearly opaque but must still refuse touches.
  EXPECT_LT(m.CurrentMenuCG->alpha(), 1);
  EXPECT_FALSE(ui.checkReachable(at("Canvas/Settings/Back")).empty());
  frames(2);
  EXPECT_EQ(m.CurrentMenuCG->alpha(), 1);
  EXPECT_EQ(ui.checkReachable(at("Canvas/Settings/Back")), "");
  // The flag stands while a panel is on its way to taking touches, and the frame that enables them
  // clears it.
  EXPECT_FALSE(m.canChange);
  // The panel that is already shown stays opaque and is interactable on the next frame.
  m.OpenMenu("Settings");
  EXPECT_EQ(m.CurrentMenuCG->alpha(), 1);
  EXPECT_TRUE(m.canChange);
  frames(1);
  EXPECT_EQ(ui.checkReachable(at("Canvas/Settings/Back")), "");
  EXPECT_FALSE(m.canChange);
}

// Hiding the old panels does not depend on finding the new one, so a wrong name leaves an empty
// screen while the current name stays as it was.
TEST_F(MenuTest, AnUnknownPanelNameHidesEveryPanelAndKeepsTheCurrentOne) {
  UIManager& m = loadMenu();
  frames(40);
  m.OpenMenu("Options");
  EXPECT_EQ(m.currentMenu, "MainMenu");
  for (const auto& p : m.Menues) EXPECT_EQ(p->alpha(), 0) << p->gameObject().name();
}

TEST_F(MenuTest, BackFollowsItsTable) {
  UIManager& m = loadMenu();
  struct Case {
    std::string from, to;
  };
  const std::vector<Case> table = {{"ExitMenu", "MainMenu"}, {"MainMenu", "ExitMenu"}, {"LevelSelection", "MainMenu"},
                                   {"Settings", "MainMenu"}, {"Store", "MainMenu"}};
  // No frames pass between opening and Back, so calling Back directly does not wait for the fade,
  // unlike the Escape key. The Store row leaves at once because no other store tab has been
  // opened.
  for (const Case& c : table) {
    SCOPED_TRACE(c.from);
    m.OpenMenu(c.from);
    m.Back();
    EXPECT_EQ(m.currentMenu, c.to);
  }
  // Outside the table nothing happens.
  m.currentMenu = "Credits";
  // The name was assigned directly because OpenMenu keeps the current one when it does not know
  // the name it is given.
  m.Back();
  EXPECT_EQ(m.currentMenu, "Credits");
}

// Back has two levels in the store: from Extras it changes only the submenu and the Store panel
// stays, and from the gun list it leaves for the main menu. The waits between taps give each
// change time to finish.
TEST_F(MenuTest, BackInTheStoreStepsToTheGunListFirst) {
  UIManager& m = loadMenu();
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Store"), "");
  frames(40);
  ASSERT_EQ(tap("Canvas/Store/Guns/ExtrasTab"), "");
  auto* store = engine.world().findObjectOfType<StoreUIManager>();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->currentSubmenu, "Extras");
  frames(20);
  ASSERT_EQ(tap("Canvas/Store/Back"), "");
  EXPECT_EQ(m.currentMenu, "Store");
  EXPECT_EQ(store->currentSubmenu, "GunStore");
  frames(20);
  ASSERT_EQ(tap("Canvas/Store/Back"), "");
  EXPECT_EQ(m.currentMenu, "MainMenu");
}

// The key acts through the shown panel's Back control, so it is bound by the same rule as a
// finger: the panel must have finished fading in. That is why waits separate the key presses,
// except after the tap on Settings, where the press must be lost.
TEST_F(MenuTest, EscapePressesTheBackOfThePanelShowing) {
  UIManager& m = loadMenu();
  frames(40);
  ui.keyDown("Escape");
  ui.keyUp("Escape");
  EXPECT_EQ(m.currentMenu, "ExitMenu");
  frames(40);
  ui.keyDown("Escape");
  ui.keyUp("Escape");
  EXPECT_EQ(m.currentMenu, "MainMenu");
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Settings"), "");
  ui.keyDown("Escape");
  ui.keyUp("Escape");
  EXPECT_EQ(m.currentMenu, "Settings") << "a panel still fading in ignores the key";
  frames(40);
  ui.keyDown("Escape");
  ui.keyUp("Escape");
  EXPECT_EQ(m.currentMenu, "MainMenu");
}

// The flag is static and outlives a scene load, so the menu clears it when it uses it. Without
// that, the second load would open level selection again.
TEST_F(MenuTest, ReturningFromACompletedLevelOpensLevelSelectionOnce) {
  GameplayController::next = true;
  EXPECT_EQ(loadMenu().currentMenu, "LevelSelection");
  EXPECT_FALSE(GameplayController::next);
  EXPECT_EQ(loadMenu().currentMenu, "MainMenu");
}

TEST_F(MenuTest, PopUpsSwitchWithThePopUpClick) {
  UIManager& m = loadMenu();
  frames(40);
  // Starting from the present end of the event list leaves out the music and click of start-up, so
  // the comparison below sees just the pop-up's sound.
  size_t mark = events.size();
  ASSERT_EQ(tap("Canvas/MainMenu/Sound"), "");
  EXPECT_TRUE(at("Canvas/SoundPopUp").activeSelf());
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"play_click"});
  m.settingsPanel_Off();
  EXPECT_FALSE(at("Canvas/SoundPopUp").activeSelf());
  ASSERT_EQ(tap("Canvas/MainMenu/Exit"), "");
  EXPECT_TRUE(at("Canvas/ExitPopUp").activeSelf());
  ASSERT_EQ(tap("Canvas/ExitPopUp/Box/No"), "");
  EXPECT_FALSE(at("Canvas/ExitPopUp").activeSelf());
  m.EnableGuns();
  EXPECT_TRUE(at("Canvas/Store/Guns").activeSelf());
  m.DisableGuns();
  EXPECT_FALSE(at("Canvas/Store/Guns").activeSelf());
}

TEST_F(MenuTest, RateUsOpensThisGamesOwnStorePageAndTheOtherLinksTheirSettings) {
  loadMenu();
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Settings"), "");
  frames(40);
  for (const char* b : {"RateUs", "MoreGames", "Privacy"}) ASSERT_EQ(tap(std::string("Canvas/Settings/") + b), "");
  UIManager& m = *menu();
  // Of these five requests only the three taps may open anything. Kinds are matched with their
  // case, so "rateus" is unknown although "Rateus" is a valid kind.
  m.OnButtonClick("Share");
  m.OnButtonClick("rateus");
  const auto opened = eventsOf("open_url");
  ASSERT_EQ(opened.size(), 3u) << "Share and unknown kinds open nothing";
  // The events come in the order of the taps. The rating address is the configured prefix with the
  // running app's package identifier appended.
  EXPECT_EQ(opened[0]["url"], "https://play.google.com/store/apps/details?id=com.vennik.commando");
  EXPECT_EQ(opened[1]["url"], "https://play.google.com/store/apps/developer?id=Vennik+Games");
  EXPECT_EQ(opened[2]["url"], "https://www.vennikgames.com/privacy-policy");
  EXPECT_TRUE(engine.log().warnings().empty());
}

TEST_F(MenuTest, ABadLinkSettingOpensNothingAndWarns) {
  UIManager& m = loadMenu();
  const std::vector<nlohmann::json> bad = {"", "ftp://example.com/x", "javascript:alert(1)", "https://",
                                           "https://example.com/a b", 42, "file:///etc/passwd"};
  for (const nlohmann::json& value : bad) {
    SCOPED_TRACE(value.dump());
    // Assigning into the fixture's object keeps its address, so the pointer registered with the
    // engine at set-up now leads to the new value.
    settings = app::Settings(nlohmann::json{{"moreGamesUrl", value}});
    // Clearing the log makes the count below belong to this value alone.
    engine.log().clear();
    m.OnButtonClick("MoreGames");
    EXPECT_EQ(warningsContaining("moreGamesUrl"), 1);
  }
  // A package identifier that a store page cannot name.
  platform::app::AppServices odd{engine, "com.vennik;rm -rf", false};
  engine.provide<platform::app::AppServices>(&odd);
  // The prefix is a good one this time, so the warning can come only from the package identifier.
  settings = app::Settings(nlohmann::json{{"rateUsUrlPrefix", "https://play.google.com/store/apps/details?id="}});
  m.OnButtonClick("Rateus");
  // The fixture's services go back in before the local ones end with this test body, because
  // tear-down still uses the engine.
  engine.provide<platform::app::AppServices>(&app);
  EXPECT_EQ(warningsContaining("package identifier"), 1);
  EXPECT_TRUE(eventsOf("open_url").empty());
}

TEST_F(MenuTest, PlayLoadsTheCutSceneOrStaysInTheMenuWithoutIt) {
  loadMenu();
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Play"), "");
  frames(2);
  EXPECT_EQ(engine.scenes().activeName(), "CutScene");

  // A build without the cut-scene keeps the menu.
  auto list = engine.scenes().buildList();
  // The menu is loaded by build index, and removing an entry moves up those behind it. Index 1 is
  // still the menu here because the cut-scene comes later in the list.
  std::erase_if(list, [](const SceneEntry& e) { return e.name == "CutScene"; });
  engine.scenes().setBuildList(list);
  loadMenu();
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Play"), "");
  frames(2);
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
  EXPECT_EQ(warningsContaining("CutScene"), 1);
}

// Quit on the main menu only leads to the exit panel; its Yes makes the request. The request sets
// a flag and emits one event, and the engine stays alive for the checks.
TEST_F(MenuTest, QuitEndsTheRunWithAQuitEvent) {
  loadMenu();
  frames(40);
  ASSERT_EQ(tap("Canvas/MainMenu/Quit"), "");
  frames(40);
  ASSERT_EQ(tap("Canvas/ExitMenu/Yes"), "");
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(eventsOf("quit").size(), 1u);
}

TEST_F(MenuTest, LoadWithProgressShowsItsPanelThenFillsTheBarFromTheLoad) {
  UIManager& m = loadMenu();
  // Starts the routine by name with build index 2 as its argument. Its first part runs within this
  // call, which is why the panel is already up before any frame.
  m.startRoutine("loadAsynchronously", 2);
  EXPECT_TRUE(at("Canvas/LoadingPanel").activeSelf());
  // The routine holds the load back at first, so after 2.4 s the menu must still be the active
  // scene.
  seconds(2.4);
  EXPECT_EQ(engine.scenes().activeIndex(), kMenuScene);
  // The loop ends as soon as the scene changes. Its limit of 600 frames, ten seconds at 60 a
  // second, turns a load that never finishes into a failed check instead of a hang.
  for (int i = 0; i < 600 && engine.scenes().activeIndex() == kMenuScene; ++i) engine.frame();
  EXPECT_EQ(engine.scenes().activeIndex(), 2);
}

}  // namespace
