// The sound pop-up's switches, the sound player's rules for clicks and jingles, and one
// sound player carried across scene loads.
#include "frontend/Constant.h"
#include "frontend/MenuFixture.h"
#include "frontend/SettingsPopUp.h"
#include "frontend/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

// The helpers reach the pop-up and the music through the running scene, so each test drives the
// same objects as a player's presses do.
struct SoundSettingsTest : testing_support::MenuFixture {
  // Loads the menu, lets it run for 40 frames and presses its Sound button. Stored values that
  // should hold from the start must be set before this call.
  SettingsPopUp& openPopUp() {
    loadMenu();
    frames(40);
    EXPECT_EQ(tap("Canvas/MainMenu/Sound"), "");
    frames(1);
    return *at("Canvas/SoundPopUp").getComponent<SettingsPopUp>();
  }
  // Looks the controller up on every call, so it can be used again after a scene load.
  audio::AudioSource& music() { return *SoundController::instance_->audioLoop; }
  std::string picture(const std::string& button) {
    return at("Canvas/SoundPopUp/Box/" + button + "/Switch").getComponent<ui::Image>()->activeSprite();
  }
};

TEST_F(SoundSettingsTest, AFreshInstallationHasBothOnWithoutAnyKey) {
  openPopUp();
  // A missing key reads as on. The stored number is in fact an off flag: 0 or nothing means on, 1
  // means off.
  EXPECT_FALSE(store.has(keys::IsSoundOn));
  EXPECT_FALSE(store.has(keys::IsMusicOn));
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().clip, "music_menu");
  EXPECT_EQ(picture("Sound"), "knob_sound_on");
  EXPECT_EQ(picture("Music"), "knob_music_on");
}

TEST_F(SoundSettingsTest, TheSoundSwitchSilencesItsOwnPressAndClicksWhenSwitchedBackOn) {
  openPopUp();
  // Remembers how many events exist, so that soundsSince reports only what plays after this point.
  size_t mark = events.size();
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Sound"), "");
  // The logged value is the off flag too: True goes with a stored 1 and a silent game.
  EXPECT_TRUE(engine.log().contains("sound == True"));
  EXPECT_EQ(store.get(keys::IsSoundOn), 1);
  EXPECT_TRUE(soundsSince(mark).empty()) << "the press that switches it off is not heard";
  EXPECT_EQ(picture("Sound"), "ring_sound_off");
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Sound"), "");
  EXPECT_TRUE(engine.log().contains("sound == False"));
  EXPECT_EQ(store.get(keys::IsSoundOn), 0);
  // The mark predates both presses, so the single click belongs to the second one. The new setting
  // must therefore be in force before the click is played.
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"button_click"});
  EXPECT_EQ(picture("Sound"), "knob_sound_on");
}

TEST_F(SoundSettingsTest, MusicOffStopsTheMusicAtOnceAndSilencesTheJingles) {
  openPopUp();
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Music"), "");
  EXPECT_EQ(store.get(keys::IsMusicOn), 1);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(picture("Music"), "ring_music_off");
  size_t mark = events.size();
  SoundController& s = *SoundController::instance_;
  s.GameComplete();
  s.GameOverSound();
  s.BottleSound();
  s.CashCountSound();
  s.CheckPointSound();
  s.MenuMusicPlay();
  EXPECT_TRUE(soundsSince(mark).empty()) << "jingles follow the music switch";
  // The sound switch is still on, so these two play. They also show that the silence above is not
  // just a failure to record.
  s.ButtonClickPlay();
  s.RewardSoundPlay();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"button_click", "reward"})) << "clicks follow the sound switch";

  // Back on: the menu music starts again from its beginning.
  seconds(1);
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Music"), "");
  EXPECT_EQ(store.get(keys::IsMusicOn), 0);
  EXPECT_TRUE(music().isPlaying());
  // A resumed track would carry on from what it had played while the pop-up was opened.
  EXPECT_LT(music().time(), 0.05);
  EXPECT_EQ(picture("Music"), "knob_music_on");
}

TEST_F(SoundSettingsTest, TheClosePressClicksAndHidesThePopUp) {
  openPopUp();
  size_t mark = events.size();
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Close"), "");
  EXPECT_FALSE(at("Canvas/SoundPopUp").activeSelf());
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"button_click"});
}

TEST_F(SoundSettingsTest, SwitchesHoldAcrossSceneLoadsWithOneSoundPlayer) {
  openPopUp();
  ASSERT_EQ(tap("Canvas/SoundPopUp/Box/Music"), "");
  SoundController* first = SoundController::instance_;
  engine.scenes().loadNow(3);  // the gameplay scene
  frames(5);
  EXPECT_EQ(SoundController::instance_, first);
  // The pointer alone would not reveal a second controller brought in by the new scene; the count
  // does.
  EXPECT_EQ(engine.world().findObjectsOfType<SoundController>().size(), 1u);
  EXPECT_FALSE(music().isPlaying()) << "entering gameplay with music off leaves it stopped";
  // Music back on, then the menu again: it replaces the in-game music from its beginning.
  store.set(keys::IsMusicOn, 0);
  // Writing the key directly does not go through the switch, so the in-game music is started by
  // hand.
  SoundController::instance_->InGamePlay();
  EXPECT_EQ(music().clip, "music_game");
  // Moves the track well past 0.05 s, so the position check after the menu load can tell a restart
  // from a continuation.
  seconds(1);
  loadMenu();
  EXPECT_EQ(engine.world().findObjectsOfType<SoundController>().size(), 1u);
  EXPECT_EQ(SoundController::instance_, first);
  EXPECT_EQ(music().clip, "music_menu");
  EXPECT_LT(music().time(), 0.05);
}

TEST_F(SoundSettingsTest, StoredSwitchValuesOtherThanZeroReadAsOff) {
  // Only 0 counts as on, so both a large and a negative number must read as off.
  store.set(keys::IsMusicOn, 7);
  store.set(keys::IsSoundOn, -1);
  openPopUp();
  EXPECT_FALSE(Constant::IsMusicOn(store));
  EXPECT_FALSE(Constant::IsSoundOn(store));
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(picture("Music"), "ring_music_off");
  EXPECT_EQ(store.get(keys::IsMusicOn), 7) << "reading rewrites nothing";
}

}  // namespace
