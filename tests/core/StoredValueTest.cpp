/*
 * Starts the gameplay scene on stored values that are out of range and checks that the game falls
 * back without changing what was stored. Preferences are planted before the scene loads, the
 * controller is then looked up in the world and driven through failing, completing, continuing or
 * pausing. Afterwards the tests compare the preferences and count the warnings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/GameData.h"
#include "core/GameplayController.h"
#include "core/LevelPause.h"
#include "support/ShippedGameplay.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

// Matches by substring, so a key that is the beginning of a longer key would count the longer
// one's warnings as well.
int warningsAbout(Engine& engine, const std::string& key) {
  int n = 0;
  for (const std::string& w : engine.log().warnings())
    if (w.find("stored " + key) != std::string::npos) ++n;
  return n;
}

struct StoredSelection : testing_support::ShippedGameplay, ::testing::WithParamInterface<int32_t> {};

// A selection past the catalogue (or before it) used to crash the gameplay scene on every
// start; it plays level 0 instead, says so once, and keeps what the player stored.
TEST_P(StoredSelection, OutsideTheCataloguePlaysLevelZeroAndIsKept) {
  loadGameplay(GetParam());
  auto* controller = engine.world().findObjectOfType<GameplayController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->SelectedLevel, 0);
  // Compares with the catalogue's own entry, so it is level 0 itself that plays and not just a
  // corrected number.
  EXPECT_EQ(controller->_selectedLevel, GameData::Instance->findLevel(0, 0));
  engine.runFrames(5);
  controller->LevelFailed();  // the failed panel reads the selection too
  engine.runFrames(2);
  EXPECT_EQ(warningsAbout(engine, "SelectedLevel"), 1);
  EXPECT_EQ(prefs.getInt("SelectedLevel"), GetParam()) << "reading never rewrites a stored value";
}

// 12 and 100000 lie past the catalogue and -1 before it; the two limits would also expose
// arithmetic on the index that overflows.
INSTANTIATE_TEST_SUITE_P(Values, StoredSelection,
                         ::testing::Values(12, 100000, -1, std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::min()));

struct StoredProgress : testing_support::ShippedGameplay {};

TEST_F(StoredProgress, ExtremeCountsNeitherOverflowNorUnlockPastTheCatalogue) {
  // Both values sit at the limit, where adding a reward or one more level would overflow a signed
  // int. They have to be stored before the scene loads.
  prefs.setInt("TotalLevels", std::numeric_limits<int32_t>::max());
  prefs.setInt("TotalCash", std::numeric_limits<int32_t>::max());
  loadGameplay(0);
  auto* controller = engine.world().findObjectOfType<GameplayController>();
  ASSERT_NE(controller, nullptr);
  controller->LevelCompleted();
  EXPECT_EQ(prefs.getInt("TotalCash"), std::numeric_limits<int32_t>::max()) << "the balance holds at its largest";
  EXPECT_EQ(prefs.getInt("TotalLevels"), std::numeric_limits<int32_t>::max()) << "an unusable count is not rewritten";
  controller->OnContinueePressed();
  EXPECT_EQ(prefs.getInt("SelectedLevel"), 0) << "past an unusable unlock count, back to the first level";
}

TEST_F(StoredProgress, ASensitivityOffTheSliderShowsTheStartingOne) {
  prefs.setFloat("SensAim", std::numeric_limits<float>::quiet_NaN());
  loadGameplay(0);
  auto* controller = engine.world().findObjectOfType<GameplayController>();
  ASSERT_NE(controller, nullptr);
  // Pausing comes before the lookup because the pause panel is what reads the sensitivity and
  // shows it.
  controller->GamePause();
  auto* pause = engine.world().findObjectOfType<LevelPause>();
  ASSERT_NE(pause, nullptr);
  EXPECT_FLOAT_EQ(pause->currentSen, keys::SensAim.initial);
  EXPECT_EQ(warningsAbout(engine, "SensAim"), 1);
  // NaN is not equal to itself, so an equality check could not show that the stored value was
  // kept.
  EXPECT_TRUE(std::isnan(prefs.getFloat("SensAim")));
}

}  // namespace
