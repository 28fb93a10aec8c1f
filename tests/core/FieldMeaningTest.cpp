// Values that are well-formed but mean nothing (a negative reward, a lens of 0 degrees) are
// refused where every scene file, template and script passes: the registry's field ranges.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTypes.h"
#include "platform/anim/AnimationClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Gives the tests an engine with the game's own types registered, so the ranges checked are the
// ones the game uses. The directory is declared before the engine and is therefore destroyed after
// it.
struct MeaningFixture : ::testing::Test {
  testing_support::TempDir dir;
  std::unique_ptr<Engine> engine;
  MeaningFixture() {
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    engine = std::make_unique<Engine>(cfg);
    registerGameTypes(engine->types());
  }
  // Builds one switched-off object (nothing wakes, so no service is needed) carrying
  // `component` (a JSON object with "type"); "" when it loads,
  // else the scene error.
  std::string load(const std::string& component) {
    // The component text is pasted in unquoted, so it must be a complete JSON object.
    const std::string text = R"({ "objects": [ { "name": "Thing", "active": false, "components": [ )" + component + " ] } ] }";
    try {
      const SceneDesc scene = parseScene(nlohmann::json::parse(text), "case.json", "Case", engine->prefabs());
      SceneBuilder builder(*engine);
      // What was built is removed again, and the flush carries out the destruction at once, so one
      // case leaves no objects for the next.
      for (GameObject* root : builder.buildScene(scene)) engine->world().destroy(*root);
      engine->world().flushDestroyed(engine->time().time);
    } catch (const SceneError& e) {
      // Range errors arrive here as text. A slip in the JSON of a case raises the parser's own
      // exception, which is not caught and fails the test.
      return e.what();
    }
    return "";
  }
};

TEST_F(MeaningFixture, ValuesOutOfTheirFieldsMeaningAreNamedSceneErrors) {
  struct Case {
    const char* component;
    // A fragment of the message is enough, so long messages can be shortened to the part that
    // matters.
    const char* error;  // "" when the value makes sense
  };
  // Float fields print with nine significant digits, so an input can look different in its
  // message: 2147483647 is stored as 2147483648 and shown as 2.14748365e+09, and -0.3 as
  // -0.300000012. The timer's upper limit of 5999 is 99 * 60 + 59, the last value that fits mm:ss.
  // Some rules concern two fields together: 4000 columns and 4000 rows make 16000000 samples, far
  // over 1050625 (1025 x 1025), and a near plane of 5 is refused for a far plane of 2.
  const Case cases[] = {
      // The catalogue: cash is earned, never taken.
      {R"({"type": "GameData", "Missions": [{"Levels": [{"reward": 25, "target": 3}]}]})", ""},
      {R"({"type": "GameData", "Missions": [{"Levels": [{"reward": -25}]}]})",
       "GameData.Missions: [0]: Levels: [0]: reward: -25 is outside the range 0 to 1000000"},
      {R"({"type": "GameData", "Missions": [{"Levels": [{"reward": -2147483648}]}]})", "reward: -2147483648 is outside"},
      {R"({"type": "GameData", "Missions": [{"Levels": [{"target": -1}]}]})", "target: -1 is outside"},
      // A level's timer shows as mm:ss.
      {R"({"type": "GameplayController", "levelsTimerList": [120, 2147483647]})",
       "GameplayController.levelsTimerList: [1]: 2.14748365e+09 is outside the range 1 to 5999"},
      {R"({"type": "GameplayController", "levelsTimerList": [120, 5999]})", ""},
      // Weapons: a hit never heals, a magazine holds a round, a shot reaches somewhere.
      {R"({"type": "WeaponBehavior", "damage": -30})", "WeaponBehavior.damage: -30 is outside"},
      {R"({"type": "WeaponBehavior", "bulletsPerClip": 0})", "WeaponBehavior.bulletsPerClip: 0 is outside"},
      {R"({"type": "WeaponBehavior", "bulletsPerClip": -12})", "bulletsPerClip: -12 is outside"},
      {R"({"type": "WeaponBehavior", "range": -80})", "WeaponBehavior.range: -80 is outside"},
      {R"({"type": "WeaponBehavior", "damage": 30, "bulletsPerClip": 12, "range": 80})", ""},
      // A lens that sees something.
      {R"({"type": "Camera", "fieldOfView": 0})", "Camera.fieldOfView: 0 is outside the range 1 to 179"},
      {R"({"type": "Camera", "fieldOfView": -60})", "Camera.fieldOfView: -60 is outside"},
      {R"({"type": "Camera", "fieldOfView": 1e30})", "Camera.fieldOfView: 1.00000002e+30 is outside"},
      {R"({"type": "Camera", "nearClipPlane": -0.3})", "Camera.nearClipPlane: -0.300000012 is outside"},
      {R"({"type": "Camera", "nearClipPlane": 5, "farClipPlane": 2})", "Camera: farClipPlane must lie beyond nearClipPlane"},
      {R"({"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300})", ""},
      {R"({"type": "Text", "fontSize": 1000000})", "Text.fontSize: 1000000 is outside the range 1 to 500"},
      {R"({"type": "Text", "fontSize": -32})", "Text.fontSize: -32 is outside"},
      {R"({"type": "Animator", "speed": 1e38})", "Animator.speed: 9.99999968e+37 is outside the range -100 to 100"},
      // What a few bytes could multiply.
      {R"({"type": "TerrainCollider", "columns": 20000, "rows": 20000})", "TerrainCollider.columns: 20000 is outside"},
      {R"({"type": "TerrainCollider", "columns": 4000, "rows": 4000})",
       "TerrainCollider: 4000 x 4000 samples are more than the 1050625 a terrain may have"},
      {R"({"type": "MeshRenderer", "mesh": "Parts", "parts": [{"shape": "Sphere", "segments": 100000}]})",
       "segments: 100000 is outside the range 0 to 512"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const std::string error = load(c.component);
    // An empty expectation needs its own branch, because searching for an empty string succeeds in
    // every text and would let an unexpected error pass.
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // rfind from position 0 matches only at the very start, so the file and object must come
      // first in the message.
      EXPECT_EQ(error.rfind("case.json: Thing: ", 0), 0u) << "names the file and the object: " << error;
    }
  }
}

TEST(AnimationTime, SamplingStaysInsideTheTrackWhateverTheTime) {
  AnimationTrack track;
  // The x values run from 1 to 3, which gives the bounds checked for each sample.
  track.keys = {{0, Vec3(1)}, {0.5f, Vec3(2)}, {1, Vec3(3)}};
  // The list covers times before the first key, on keys, between them and past the last one, then
  // the values ordinary arithmetic does not survive: the remainder of an infinity is NaN, and NaN
  // compares false with everything, so it would fail the bounds below.
  const float times[] = {-INFINITY, -1, 0, 0.25f, 1, 7, INFINITY, NAN, 1e38f};
  for (const float t : times) {
    SCOPED_TRACE(t);
    const Vec3 v = track.sample(t);
    EXPECT_TRUE(std::isfinite(v.x) && v.x >= 1 && v.x <= 3);
    for (const WrapMode mode : {WrapMode::Loop, WrapMode::PingPong, WrapMode::Once, WrapMode::ClampForever}) {
      // The clip length is 1, so a wrapped time has to land from 0 to 1 in every mode.
      const float wrapped = AnimationClip::wrap(t, 1, mode);
      EXPECT_TRUE(wrapped >= 0 && wrapped <= 1) << wrapped;
    }
  }
}

}  // namespace
