/*
 * Builds nine levels in turn on the training ground and checks that their soldiers fit the mission
 * data, the navigation mesh and the player's start pose. Scenery and start come from the scene
 * file, soldiers from the level's template, and the kill target from the game data. One world
 * serves all the levels, so each pass clears the last level and rebuilds the mesh before it builds
 * its own. A tally kept across the passes shows at the end that every kind of soldier occurs.
 */
#include <map>
#include <set>

#include "SoldierFixture.h"
#include "platform/engine/SceneFile.h"

namespace opponents_testing {
namespace {

// A level as the gameplay scene holds it: its own scenery and start pose, read from the
// shipped scene, with the level's content template instantiated under its root.
struct LevelContent : SoldierWorld {
  // Set in the constructor because SetUp, which runs after it, sizes the ground box from this
  // field.
  LevelContent() { groundSize = 160; }  // the gameplay scene's own ground

  // Returns a copy, since the parsed scene dies with the call. A missing level is recorded as a
  // failure but does not stop the test; the empty object then gives no scenery and a start at the
  // origin.
  json levelRoot(int level) {
    const json scene = readJsonFile(std::string(COMMANDO_ASSETS) + "/scenes/Gameplay.json");
    for (const json& o : scene["objects"])
      if (o.value("name", "") == "Level " + std::to_string(level)) return o;
    ADD_FAILURE() << "no Level " << level << " in the gameplay scene";
    return json::object();
  }
  int target(int level) {
    const json data = readJsonFile(std::string(COMMANDO_ASSETS) + "/prefabs/GameData.json");
    // Levels count from 1 and the array from 0: level 12 reads entry 11.
    return data["components"][0]["Missions"][0]["Levels"][level - 1]["target"].get<int>();
  }

  // Builds the level; returns its start pose position.
  Vec3 build(int level) {
    const json root = levelRoot(level);
    GameObject* levelObject = engine.createObject("Level " + std::to_string(level));
    Vec3 start{0};
    for (const json& child : root.value("children", json::array())) {
      if (child.contains("template")) continue;  // the level's content, instantiated below
      const Vec3 at = detail::toVec3(child.value("position", json::array({0, 0, 0})));
      if (child["name"] == "Start") start = at;
      for (const json& c : child.value("components", json::array()))
        if (c["type"] == "BoxCollider")
          box(child["name"].get<std::string>(), at, detail::toVec3(c["size"]))->transform().setParent(&levelObject->transform());
    }
    const std::string name = "levels/Level" + std::to_string(level);
    engine.instantiate(Prefab{name, engine.prefabs().get(name)}, levelObject);
    return start;
  }
};

TEST_F(LevelContent, EveryLevelHoldsItsTargetsOnWalkableGroundWithPatrolsThatWalk) {
  std::map<std::string, int> kinds;
  for (int level : {1, 2, 3, 4, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE("Level " + std::to_string(level));
    // Matches names that begin with "Level ", so the ground, the player and the match state stay
    // for the next pass.
    for (GameObject* root : engine.world().rootObjects())
      if (root->name().rfind("Level ", 0) == 0) engine.destroy(root);
    engine.frame();
    nav.rebuild();  // soldiers join the mesh of this level's scenery (towers too), not the last one's
    const Vec3 start = build(level);
    placePlayer(start);
    // Rebuilt again now that the new boxes stand, and before the frames in which the soldiers
    // start.
    nav.rebuild();
    engine.runFrames(2);

    const auto soldiers = engine.world().findObjectsOfType<TerroristAI>();
    EXPECT_EQ(static_cast<int>(soldiers.size()), target(level)) << "one soldier per needed kill";
    for (TerroristAI* s : soldiers) {
      SCOPED_TRACE(s->gameObject().name());
      EXPECT_TRUE(s->agent->isOnNavMesh());
      if (!s->canAlertOther) {
        // Soldiers alerted from the start are left out, as the detector has nothing to add for
        // them.
        EXPECT_GT(glm::distance(s->transform().position(), start), 13) << "not inside its detector at the start";
      }
      const bool patrols = s->_StartBehave == TerroristAI::StartBehave::WALKER ||
                           s->_AlertBehave == TerroristAI::AlertBehave::WAYPOINTS;
      // Fails both ways: for a patrol without points and for points on a soldier that never walks
      // them.
      EXPECT_EQ(s->_totalWaypoints.empty(), !patrols) << "patrol points exactly where they are walked";
      for (size_t i = 0; i < s->_totalWaypoints.size(); ++i) {
        const Vec3 p = s->_totalWaypoints[i];
        const auto onMesh = nav.samplePosition(p, 1);
        ASSERT_TRUE(onMesh) << "patrol point " << i;
        EXPECT_LT(glm::distance(onMesh->position, p), 0.3f) << "patrol point " << i << " on walkable ground";
        // The modulo closes the route: with three points, point 2 is measured against point 0. A
        // lone point would be measured against itself, hence the size check.
        const Vec3 next = s->_totalWaypoints[(i + 1) % s->_totalWaypoints.size()];
        if (s->_totalWaypoints.size() > 1) {
          EXPECT_GE(glm::distance(p, next), 7) << "closer points count as reached at once";
        }
      }
      // Joins stance and alert behaviour into one key: a WALKER with isRandom set that is a
      // FOLLOWER counts as "random walker follower".
      kinds[std::string(s->_StartBehave == TerroristAI::StartBehave::WALKER ? (s->isRandom ? "random walker" : "walker")
                                                                             : "standing") +
            (s->_AlertBehave == TerroristAI::AlertBehave::FOLLOWER ? " follower" : " waypoint fighter")]++;
      if (s->canAlertOther) kinds["alerted from the start"]++;
    }
    // The level runs quietly for a while with the player at the start.
    seconds(3);
  }
  // All six pairs of stance and alert behaviour, plus the early alert. A kind that was never
  // tallied reads as 0 and fails.
  for (const char* kind : {"standing waypoint fighter", "standing follower", "walker waypoint fighter",
                           "walker follower", "random walker follower", "random walker waypoint fighter",
                           "alerted from the start"})
    EXPECT_GT(kinds[kind], 0) << kind;
}

}  // namespace
}  // namespace opponents_testing
