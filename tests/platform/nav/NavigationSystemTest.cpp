/*
 * Runs the navigation system inside a whole engine: scenery comes from colliders, agents are
 * components on objects, and the mesh is made when a query or an agent first needs it.
 * NavigationTest builds its levels in code, while NavigationSceneTest writes small scene files to
 * a temporary folder and loads them, which brings in mesh reuse in memory and on disk. Most tests
 * place scenery and agents, step frames, then read the component, the system's stats or the log's
 * warnings. Component types have to be registered with an engine before objects or scenes use
 * them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A 40 x 40 m floor (top at y = 0) with a wall across its middle: x in [-10, 10], z in
// [-0.5, 0.5], 2 m high, leaving a way round at both ends.
class NavigationTest : public ::testing::Test {
 protected:
  // Runs after both members exist, so the navigation system is already attached when the types are
  // registered. That still comes before a test body can add a component.
  NavigationTest() {
    physics::registerPhysicsTypes(engine.types());
    registerNavTypes(engine.types());
  }

  // Takes the full size, unlike NavGeometry::addBox in the mesh tests, which takes half of it. The
  // floor below, 1 m thick and centred at y = -0.5, therefore has its top at y = 0.
  GameObject* box(const std::string& name, const Vec3& centre, const Vec3& size) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(centre);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
  void floorWithWall() {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {0, 1, 0}, {20, 2, 1});
  }
  NavMeshAgent* agent(const std::string& name, const Vec3& at) {
    GameObject* o = engine.createObject(name);
    o->transform().setPosition(at);
    return o->addComponent<NavMeshAgent>();
  }
  // Frames until `done` holds, at most `seconds`; the seconds it took, or -1.
  float runUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
    // Counts 60 frames to the second and asks `done` after the frame, so the shortest answer is
    // 1/60 and a positive result means success.
    for (int i = 1; i <= static_cast<int>(seconds * 60); ++i) {
      engine.frame();
      if (each) each();
      if (done()) return i / 60.0f;
    }
    return -1;
  }
  // The wall's footprint grown by 0.2 m on every side.
  static bool inWall(const Vec3& p) { return std::abs(p.x) < 10.2f && std::abs(p.z) < 0.7f; }
  size_t warningsAbout(const std::string& text) {
    size_t n = 0;
    // Adds one for each warning that contains the text, however often the text occurs in it.
    for (const std::string& w : engine.log().warnings()) n += w.find(text) != std::string::npos;
    return n;
  }

  // The engine is declared first, so it is built before the system that refers to it and destroyed
  // after it.
  Engine engine;
  NavigationSystem navigation{engine};
};

// A valley 500 m across: a flat floor 150 m wide with a hut on it, banks and hills around.
// Navigation walks the floor at its fine cells and leaves the hills out; without the limit
// the whole field goes in and the cells coarsen to fit it.
TEST_F(NavigationTest, TerrainGivesNavigationItsFloorOnly) {
  struct Case {
    float navigationHalfSize;
    bool hillsWalkable;
  } cases[] = {{85, false}, {0, true}};
  // (The second case is the cost the limit saves: a whole-field build takes about a second.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.navigationHalfSize);
    // Hides the fixture's engine and gives each case a world of its own, so neither terrain, mesh
    // nor stats carry over.
    Engine engine;
    physics::registerPhysicsTypes(engine.types());
    NavigationSystem navigation{engine};
    GameObject* ground = engine.createObject("Ground");
    ground->transform().setPosition({-250, 0, -250});
    auto* t = ground->addComponent<TerrainCollider>();
    // 81 points a side make 80 cells of 6.25 m, which is 500 m. Placing the corner at -250 centres
    // the field on the origin.
    t->columns = t->rows = 81;
    t->cellSize = 6.25f;
    t->relief.flatHalfSize = 75;
    t->relief.bankHeight = 12;
    t->relief.hillHeight = 55;
    // Half the width of the square that navigation takes in: 85 reaches 10 m past the flat floor's
    // edge at 75, and 0 sets no limit.
    t->navigationHalfSize = c.navigationHalfSize;
    GameObject* hut = engine.createObject("Hut");
    hut->transform().setPosition({0, 1.5f, 0});
    hut->addComponent<BoxCollider>()->size = {6, 3, 6};
    engine.frame();

    // The floor from edge to edge, round the hut.
    const nav::NavPath across = navigation.calculatePath({-70, 0, -1}, {70, 0, 1});
    EXPECT_EQ(across.status, nav::NavPathStatus::Complete);
    EXPECT_GT(across.length(), 140.0f);
    for (const Vec3& corner : across.corners) EXPECT_NEAR(corner.y, 0, 0.3f);
    const auto corner = navigation.samplePosition({74, 0, 74}, 1);
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->position.y, 0, 0.3f);
    if (c.hillsWalkable) {
      EXPECT_GT(navigation.stats().cellSize, nav::NavBuildSettings{}.cellSize) << "coarse cells for the whole field";
      // The whole field is 80 x 80 cells of two triangles, 12,800 in all. Limited to 170 m it is
      // about 27 cells a side, or roughly 1,500.
      EXPECT_GT(navigation.stats().triangles, 12000u);
    } else {
      EXPECT_FLOAT_EQ(navigation.stats().cellSize, nav::NavBuildSettings{}.cellSize) << "floor-sized cells";
      EXPECT_LT(navigation.stats().triangles, 2000u);
      // The point is taken at the terrain's own surface height, so a miss means that there is no
      // mesh and not that the question was asked too high or too low.
      EXPECT_FALSE(navigation.samplePosition({200, t->surfaceHeight(200, 30), 30}, 5)) << "nothing out on the hills";
    }
  }
}

TEST_F(NavigationTest, AgentWalksAroundTheWallToItsDestination) {
  floorWithWall();
  NavMeshAgent* soldier = agent("Soldier", {0, 0, -8});
  // Accepted before any frame has run; the path itself is planned during the frames that follow.
  ASSERT_TRUE(soldier->SetDestination({0, 0, 8}));
  EXPECT_TRUE(soldier->pathPending());
  engine.runFrames(3);
  EXPECT_TRUE(soldier->hasPath());
  EXPECT_FALSE(soldier->pathPending());
  // Round the wall's end: well over the 16 m straight through it.
  EXPECT_GT(soldier->remainingDistance(), 25.0f);

  bool everInWall = false;
  float fastest = 0;
  // Checked above 3 m/s, which leaves out the start, where the object may still be turning. A dot
  // product of 0.7 allows about 45 degrees between facing and walking.
  bool facedTheWay = true;
  const float took = runUntil(
      30, [&] { return soldier->remainingDistance() < 0.05f; },
      [&] {
        const Vec3 p = soldier->transform().position();
        everInWall = everInWall || inWall(p);
        const Vec3 v = soldier->velocity();
        fastest = std::max(fastest, glm::length(v));
        // Once it is under way, the object faces where it walks.
        if (glm::length(v) > 3.0f && glm::dot(soldier->transform().forward(), glm::normalize(v)) < 0.7f)
          facedTheWay = false;
      });
  ASSERT_GT(took, 0) << "never arrived";
  EXPECT_FALSE(everInWall);
  EXPECT_NEAR(fastest, soldier->speed, 0.1f);
  EXPECT_TRUE(facedTheWay);
  const Vec3 end = soldier->transform().position();
  EXPECT_NEAR(end.x, 0.0f, 0.06f);
  EXPECT_NEAR(end.z, 8.0f, 0.06f);
  EXPECT_NEAR(end.y, 0.0f, 0.2f);
  EXPECT_NEAR(soldier->destination().z, 8.0f, 0.01f);
}

TEST_F(NavigationTest, BaseOffsetLiftsTheObjectAboveTheMesh) {
  floorWithWall();
  NavMeshAgent* a = agent("Tall", {-15, 3, -15});
  // Has to be set before the agent joins the mesh, because joining is what puts the object at its
  // height. No frame runs before the first check, so SetDestination alone made it join: from y = 3
  // down to the floor at 0 plus the offset of 1.
  a->baseOffset = 1;
  a->SetDestination({-15, 0, -10});
  EXPECT_NEAR(a->transform().position().y, 1.0f, 0.2f) << "snapped onto the floor when it joined";
  runUntil(5, [&] { return a->remainingDistance() < 0.05f; });
  EXPECT_NEAR(a->transform().position().y, 1.0f, 0.2f);
  EXPECT_NEAR(a->transform().position().z, -10.0f, 0.06f);
}

TEST_F(NavigationTest, StopBrakesAndResumeCarriesOn) {
  floorWithWall();
  NavMeshAgent* a = agent("Walker", {-15, 0, -15});
  a->SetDestination({-15, 0, 15});
  engine.runSeconds(2);
  ASSERT_GT(glm::length(a->velocity()), 3.0f);
  // Stop shows up in the public isStopped field, which the next test writes directly to the same
  // effect.
  a->Stop();
  EXPECT_TRUE(a->isStopped);
  engine.runSeconds(1);
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  const Vec3 parked = a->transform().position();
  engine.runSeconds(1);
  EXPECT_LT(glm::length(a->transform().position() - parked), 0.01f);
  EXPECT_NEAR(a->destination().z, 15.0f, 0.1f) << "keeps its destination";
  a->Resume();
  EXPECT_GT(runUntil(15, [&] { return a->remainingDistance() < 0.05f; }), 0);
  EXPECT_NEAR(a->transform().position().z, 15.0f, 0.06f);
}

TEST_F(NavigationTest, FieldsChangedByCodeReachTheCrowd) {
  floorWithWall();
  NavMeshAgent* a = agent("Walker", {-15, 0, -15});
  a->SetDestination({-15, 0, 15});
  // A plain field with no setter, written after the agent was sent off. The system has to notice
  // the new value by itself while frames run.
  a->speed = 1.5f;
  engine.runSeconds(2);
  EXPECT_NEAR(glm::length(a->velocity()), 1.5f, 0.05f);
  // The soldier's way of holding still: no speed, sharp brakes, stopped, velocity zeroed.
  a->speed = 0;
  a->acceleration = 100;
  a->isStopped = true;
  // Takes away the speed already gathered, so the agent need not brake first. That is why it may
  // drift no more than 5 cm.
  a->setVelocity(Vec3(0));
  const Vec3 held = a->transform().position();
  engine.runSeconds(0.5);
  EXPECT_LT(glm::length(a->transform().position() - held), 0.05f);
  a->isStopped = false;
  a->speed = 3.5f;
  a->acceleration = 8;
  // From rest at 8 m/s^2 the agent reaches 3.5 m/s in about 0.44 s, so one second is enough.
  engine.runSeconds(1);
  EXPECT_NEAR(glm::length(a->velocity()), 3.5f, 0.1f);
}

TEST_F(NavigationTest, WarpJumpsAndKeepsTheDestination) {
  floorWithWall();
  NavMeshAgent* a = agent("Walker", {-15, 0, -15});
  a->SetDestination({15, 0, -15});
  engine.runSeconds(0.5);
  // The jump leaves 5 m to the destination at x = 15. Without it most of the 30 m from x = -15
  // would remain, too far for the 3 s allowed below.
  ASSERT_TRUE(a->Warp({10, 0, -15}));
  EXPECT_NEAR(a->transform().position().x, 10.0f, 0.01f);
  EXPECT_GT(runUntil(3, [&] { return a->remainingDistance() < 0.05f; }), 0) << "5 m to go from the new spot";
  const Vec3 here = a->transform().position();
  EXPECT_FALSE(a->Warp({80, 0, 80})) << "nowhere near the mesh";
  // Compared exactly: a refused warp must not shift the object at all.
  EXPECT_EQ(a->transform().position(), here);
}

TEST_F(NavigationTest, MovingTheObjectByCodeMovesTheAgent) {
  floorWithWall();
  box("Crate", {12, 1, 12}, {4, 2, 4});  // its top is an island no walk reaches
  NavMeshAgent* a = agent("Walker", {-15, 0, -15});
  // Lets the agent join first. Without this frame the nudge would merely change its starting
  // place, and not test a move.
  engine.frame();
  // A nudge slides along the floor.
  a->transform().setPosition({-14.5f, 0, -15});
  engine.frame();
  EXPECT_NEAR(a->transform().position().x, -14.5f, 0.01f);
  // A long move is a jump, even to where no walk leads.
  a->transform().setPosition({12, 2, 12});
  engine.frame();
  EXPECT_NEAR(a->transform().position().y, 2.0f, 0.2f);
  EXPECT_NEAR(a->transform().position().x, 12.0f, 0.05f);
  EXPECT_TRUE(a->SetDestination({12.5f, 2, 12}));
  // The half metre is measured on the crate's top, which shows that the agent really stands on
  // that island.
  EXPECT_NEAR(a->remainingDistance(), 0.5f, 0.1f);
}

TEST_F(NavigationTest, SamplingFindsTheNearestWalkablePoint) {
  floorWithWall();
  box("Crate", {-15, 1, 10}, {4, 2, 4});  // its top is walkable, 2 m up
  struct Case {
    Vec3 point;
    float maxDistance;
    uint32_t mask;
    bool found;
    float y;
  };
  // The floor ends at x = 20, so from x = 25 a reach of 2 m finds nothing and one of 6 m does. The
  // point over the crate is 0.5 m above its top, within the 1 m asked for.
  const Case cases[] = {
      {{5, 1, 5}, 2, nav::kAllAreas, true, 0},   {{5, 5, 5}, 2, nav::kAllAreas, false, 0},  // too high above the floor
      {{25, 0, 0}, 2, nav::kAllAreas, false, 0},                                            // off the floor's edge
      {{25, 0, 0}, 6, nav::kAllAreas, true, 0},  {{-15, 2.5f, 10}, 1, nav::kAllAreas, true, 2},  // on the crate
      {{5, 1, 5}, 2, nav::areaBit(0), true, 0},  // the walkable area only, as soldiers ask
      {{5, 1, 5}, 2, nav::areaBit(3), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z << " within "
                                    << c.maxDistance);
    const auto hit = navigation.samplePosition(c.point, c.maxDistance, c.mask);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    EXPECT_NEAR(hit->position.y, c.y, 0.2f);
    EXPECT_LE(hit->distance, c.maxDistance);
  }
  // No frame was run in this test, so the first query itself had the mesh built.
  EXPECT_TRUE(navigation.built());
}

TEST_F(NavigationTest, OnlyStaticSolidCollidersOnWalkableLayersAreScenery) {
  NavigationSettings settings;
  settings.walkableLayers = ~physics::layerBit(9);
  // Set before anything asks for a mesh, so the build already leaves layer 9 out.
  navigation.setSettings(settings);
  box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  struct Case {
    const char* name;
    std::function<void(GameObject&)> make;
    bool scenery;
  };
  // Every case starts as the same solid box, and `make` changes one thing about it. A kinematic
  // body and a switched-off agent still count as things that may move, so neither box becomes
  // ground.
  const Case cases[] = {
      {"static", [](GameObject&) {}, true},
      {"trigger", [](GameObject& o) { o.getComponent<BoxCollider>()->isTrigger = true; }, false},
      {"rigid body", [](GameObject& o) { o.addComponent<Rigidbody>()->isKinematic = true; }, false},
      {"unwalkable layer", [](GameObject& o) { o.setLayer(9); }, false},
      {"inactive", [](GameObject& o) { o.setActive(false); }, false},
      {"walking agent", [](GameObject& o) { o.addComponent<NavMeshAgent>()->setEnabled(false); }, false},
  };
  float x = -15;
  for (const Case& c : cases) {
    // The boxes are 4 m wide and 6 m apart, which leaves 2 m between neighbours. The second loop
    // walks the same x values in the same order to find each box again.
    GameObject* o = box(c.name, {x, 1, 0}, {4, 2, 4});
    c.make(*o);
    x += 6;
  }
  x = -15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked 0.2 m above the box tops with a reach of 0.5 m. The floor is 2.2 m down, so a hit can
    // come from the top of this box alone.
    EXPECT_EQ(navigation.samplePosition({x, 2.2f, 0}, 0.5f).has_value(), c.scenery);
    x += 6;
  }
}

TEST_F(NavigationTest, AgentFarFromTheMeshSaysSoOnceAndStaysPut) {
  floorWithWall();
  // 50 m above the floor, too far to be snapped onto it.
  NavMeshAgent* lost = agent("Lost", {0, 50, 0});
  engine.runFrames(5);
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->SetDestination({5, 0, 5}));
  EXPECT_EQ(lost->remainingDistance(), 0.0f);
  EXPECT_FALSE(lost->hasPath());
  engine.runFrames(5);
  EXPECT_EQ(lost->transform().position(), Vec3(0, 50, 0));
  // Ten frames and a refused SetDestination have gone by, yet there is a single warning that names
  // the object.
  EXPECT_EQ(warningsAbout("\"Lost\""), 1u);
  // Sent onto the mesh, it joins after all.
  EXPECT_TRUE(lost->Warp({5, 0, 5}));
  EXPECT_TRUE(lost->isOnNavMesh());
}

TEST_F(NavigationTest, SceneryOutsideTheWorldIsReportedByNameAndNothingIsBuilt) {
  floorWithWall();
  // One collider beyond the world's limit stops the whole build. The agent stands over good floor
  // and still gets no mesh to join.
  box("Far Ground", {0, 0, 1e6f}, {40, 1, 40});
  NavMeshAgent* a = agent("Walker", {5, 0, 5});
  engine.runFrames(3);
  EXPECT_FALSE(a->isOnNavMesh());
  // Three frames ran, so a count of one also shows that the failure is not reported again every
  // frame.
  EXPECT_EQ(warningsAbout("\"Far Ground\": navigation: scenery at"), 1u);
  EXPECT_EQ(warningsAbout("outside the navigable world"), 1u);
}

TEST_F(NavigationTest, AgentsWithoutAnyScenerySayWhyTheyStandStill) {
  NavMeshAgent* a = agent("Alone", {0, 0, 0});
  engine.runFrames(3);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(warningsAbout("no walkable scenery"), 1u);
  // Scenery made since is looked for again when the next agent comes along.
  floorWithWall();
  // The arrival of a second agent sets off the new search for scenery, and the agent left waiting
  // joins along with it.
  NavMeshAgent* b = agent("Second", {5, 0, 5});
  engine.frame();
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(b->isOnNavMesh());
}

TEST_F(NavigationTest, RebuildSeesSceneryChangedByCode) {
  floorWithWall();
  NavMeshAgent* a = agent("Walker", {0, 0, -8});
  a->SetDestination({0, 0, 8});
  // Gives the crowd time to plan, so the distance read next is the way round the wall.
  engine.runFrames(3);
  ASSERT_GT(a->remainingDistance(), 25.0f);
  // Taking scenery away does not touch the mesh: the agent goes on round a wall that is gone until
  // rebuild() is called.
  engine.destroy(engine.world().find("Wall"));
  engine.frame();
  EXPECT_GT(a->remainingDistance(), 20.0f) << "the mesh keeps what it was built from";
  navigation.rebuild();
  engine.runFrames(3);
  EXPECT_TRUE(a->isOnNavMesh());
  // The straight way from z = -8 to 8 is 16 m, against about 27 m round the wall.
  EXPECT_LT(a->remainingDistance(), 16.5f) << "rejoined, heading straight for the same destination";
  EXPECT_NEAR(a->destination().z, 8.0f, 0.01f);
}

TEST_F(NavigationTest, AgentsLeaveTheCrowdWhenDisabledOrDestroyed) {
  floorWithWall();
  NavMeshAgent* a = agent("A", {-15, 0, -15});
  NavMeshAgent* b = agent("B", {15, 0, -15});
  engine.frame();
  EXPECT_EQ(navigation.agentCount(), 2);
  a->setEnabled(false);
  // Read without a frame in between: switching the component off or on takes effect at once.
  // Destruction is checked after the next frame.
  EXPECT_EQ(navigation.agentCount(), 1);
  a->setEnabled(true);
  EXPECT_EQ(navigation.agentCount(), 2);
  engine.destroy(&b->gameObject());
  engine.frame();
  EXPECT_EQ(navigation.agentCount(), 1);
}

// --- Scenes --------------------------------------------------------------------------------

class NavigationSceneTest : public ::testing::Test {
 protected:
  static fs::path makeAssets() {
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folders. Whatever an earlier run left under the same name is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("commando-nav-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    const std::string floor = R"({ "name": "Floor", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] })";
    const std::string soldier = R"({ "name": "Soldier", "position": [0, 0, -8],
        "components": [ { "type": "NavMeshAgent", "speed": 3 } ] })";
    // Both scenes share the same floor and soldier, and the wall is the sole difference between
    // them, so the path length tells which scene's mesh is in use.
    std::ofstream(dir / "scenes" / "Walled.json") << R"({ "objects": [ )" << floor << "," << soldier << R"(,
        { "name": "Wall", "position": [0, 1, 0],
          "components": [ { "type": "BoxCollider", "size": [20, 2, 1] } ] } ] })";
    std::ofstream(dir / "scenes" / "Open.json") << R"({ "objects": [ )" << floor << "," << soldier << "] }";
    return dir;
  }

  // config() reads `assets`, so the folder must have been made before the engine is constructed.
  NavigationSceneTest() : assets(makeAssets()), engine(config()) {
    physics::registerPhysicsTypes(engine.types());
    registerNavTypes(engine.types());
    engine.scenes().setBuildList({{"Walled", "Walled.json"}, {"Open", "Open.json"}});
  }
  ~NavigationSceneTest() override {
    // The error-code form does not throw when the folder cannot be removed, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(assets, ec);
  }
  EngineConfig config() const {
    EngineConfig c;
    c.assetDirectory = assets.string();
    return c;
  }
  // The soldier's walk to the far side of where the wall stands in the walled scene.
  float walk(NavigationSystem& navigation) {
    // A frame lets the loaded soldier join. The length comes from calculatePath between fixed
    // points, so it does not depend on how far the soldier has walked: about 27 m with the wall
    // and 16 m without.
    engine.frame();
    auto* soldier = engine.world().findObjectOfType<NavMeshAgent>();
    EXPECT_TRUE(soldier && soldier->isOnNavMesh());
    return navigation.calculatePath({0, 0, -8}, {0, 0, 8}).length();
  }

  // Must stay above `engine`: members are built in the order they are declared, and the engine's
  // config needs this path.
  fs::path assets;
  Engine engine;
};

TEST_F(NavigationSceneTest, MeshIsRebuiltForEachSceneAndReusedWhenOneComesBack) {
  NavigationSystem navigation(engine);
  engine.scenes().loadNow(0);
  EXPECT_GT(walk(navigation), 25.0f) << "round the wall";
  EXPECT_EQ(navigation.stats().builds, 1);
  EXPECT_EQ(navigation.agentCount(), 1);

  engine.scenes().loadNow(1);
  EXPECT_FALSE(navigation.built()) << "the old scene's mesh went with it";
  EXPECT_NEAR(walk(navigation), 16.0f, 0.5f) << "straight across the open floor";
  EXPECT_EQ(navigation.stats().builds, 2);
  EXPECT_EQ(navigation.agentCount(), 1) << "the old soldier left, the new one joined";

  engine.scenes().loadNow(0);
  EXPECT_GT(walk(navigation), 25.0f);
  // The count stays at 2 after the third load, while memoryHits goes up to 1.
  EXPECT_EQ(navigation.stats().builds, 2) << "the walled scene's mesh came from memory";
  EXPECT_EQ(navigation.stats().memoryHits, 1);
}

TEST_F(NavigationSceneTest, AgentThatSurvivesTheLoadJoinsTheNextScenesMesh) {
  NavigationSystem navigation(engine);
  engine.scenes().loadNow(0);
  GameObject* guide = engine.createObject("Guide");
  guide->transform().setPosition({-15, 0, -15});
  auto* a = guide->addComponent<NavMeshAgent>();
  // Keeps the guide alive while the old scene's objects go. Its place in the old crowd is lost
  // with the mesh, so it has to join again.
  engine.world().dontDestroyOnLoad(*guide);
  engine.frame();
  ASSERT_TRUE(a->isOnNavMesh());
  engine.scenes().loadNow(1);
  engine.frame();
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination({-15, 0, 15}));
  // The guide and the soldier that came with the open scene.
  EXPECT_EQ(navigation.agentCount(), 2);
}

TEST_F(NavigationSceneTest, MeshesCachedOnDiskServeAnotherRun) {
  NavigationSettings settings;
  settings.cacheFolder = (assets / "navcache").string();
  std::vector<std::string> notes;
  // Every system made from these settings adds to the same list, so the counts below run on: one
  // note after the first run, two after the second.
  settings.note = [&](const std::string& line) { notes.push_back(line); };
  {
    // The inner scope ends this system before the next one starts, so what is left of its mesh is
    // the file.
    NavigationSystem first(engine, settings);
    engine.scenes().loadNow(0);
    walk(first);
    EXPECT_EQ(first.stats().builds, 1);
  }
  int files = 0;
  for (const auto& e : fs::directory_iterator(settings.cacheFolder)) files += e.path().extension() == ".bin";
  EXPECT_EQ(files, 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("navigation: mesh built in"), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find(", cached as " + settings.cacheFolder + "/navmesh-"), std::string::npos) << notes[0];

  // A new engine and a new system over the same assets stand in for another run of the program.
  // They have no mesh in memory, so reading it without a build has to come from disk.
  Engine second(config());
  physics::registerPhysicsTypes(second.types());
  registerNavTypes(second.types());
  second.scenes().setBuildList(engine.scenes().buildList());
  NavigationSystem again(second, settings);
  second.scenes().loadNow(0);
  second.frame();
  EXPECT_EQ(again.stats().builds, 0);
  EXPECT_EQ(again.stats().diskHits, 1);
  EXPECT_GT(again.calculatePath({0, 0, -8}, {0, 0, 8}).length(), 25.0f);
  ASSERT_EQ(notes.size(), 2u);
  // rfind with position 0 can match at the very start alone, so this tests that the note begins
  // with the text.
  EXPECT_EQ(notes[1].rfind("navigation: mesh read from the cache, " + settings.cacheFolder + "/navmesh-", 0), 0u)
      << notes[1];

  // A backend that builds its meshes another way leaves the old recipe's file alone.
  Engine third(config());
  physics::registerPhysicsTypes(third.types());
  registerNavTypes(third.types());
  third.scenes().setBuildList(engine.scenes().buildList());
  NavBackend newer = NavBackend::recast();
  // Scene, settings and folder are those of the second run. The recipe number is the one
  // difference, and it must be enough to miss the file and build again.
  ++newer.recipe;
  NavigationSystem rebuilt(third, settings, newer);
  third.scenes().loadNow(0);
  third.frame();
  EXPECT_EQ(rebuilt.stats().builds, 1);
  EXPECT_EQ(rebuilt.stats().diskHits, 0);
}

TEST_F(NavigationSceneTest, DamagedCacheFileIsSetAsideAndRebuilt) {
  NavigationSettings settings;
  settings.cacheFolder = (assets / "navcache").string();
  {
    NavigationSystem first(engine, settings);
    engine.scenes().loadNow(0);
    walk(first);
  }
  fs::path file;
  for (const auto& e : fs::directory_iterator(settings.cacheFolder)) file = e.path();
  ASSERT_FALSE(file.empty());
  // The temporary stream closes at the end of this statement, so the new contents are on disk
  // before the next system looks.
  std::ofstream(file, std::ios::trunc) << "not a mesh";

  NavigationSystem again(engine, settings);
  engine.scenes().loadNow(0);
  EXPECT_GT(walk(again), 25.0f);
  // The engine is the same but the system is new, and the mesh held in memory went with the old
  // one. The damaged file is moved aside under a new name, and the rebuilt mesh takes its place.
  EXPECT_EQ(again.stats().builds, 1);
  EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
  EXPECT_TRUE(fs::exists(file)) << "written afresh";
  size_t damaged = 0;
  for (const std::string& w : engine.log().warnings()) damaged += w.find("damaged") != std::string::npos;
  EXPECT_EQ(damaged, 1u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A cache file that is no file of ours (a folder, a FIFO, a link to an endless device) is
// passed over with a warning: the level loads, the mesh is built, and the thing is left as it
// was. Each of these used to block, end the run, or read without limit.
TEST_F(NavigationSceneTest, ACacheThatIsNotAFileIsPassedOverAndTheMeshBuilt) {
  NavigationSettings settings;
  settings.cacheFolder = (assets / "navcache").string();
  fs::path file;
  {
    // This first run is there to find out the name of the cache file, so that something else can
    // be put in its place.
    NavigationSystem first(engine, settings);
    engine.scenes().loadNow(0);
    walk(first);
    for (const auto& e : fs::directory_iterator(settings.cacheFolder)) file = e.path();
  }
  ASSERT_FALSE(file.empty());
  // Opening a FIFO to read waits for a writer, and /dev/zero has no end, so the kind has to be
  // found out before anything is read.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"a folder", [&] { fs::create_directory(file); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a character device", [&] { fs::create_symlink("/dev/zero", file); }},
  };
  for (const auto& [kind, plant] : cases) {
    SCOPED_TRACE(kind);
    // Clears the real cache file the first time and the thing planted by the case before after
    // that. For a link this removes the link and not the device it points to.
    fs::remove_all(file);
    plant();
    // Empties the log so that a warning from an earlier case cannot satisfy this one.
    engine.log().clear();
    NavigationSystem again(engine, settings);
    engine.scenes().loadNow(0);
    EXPECT_GT(walk(again), 25.0f);
    EXPECT_EQ(again.stats().builds, 1);
    const auto warnings = engine.log().warnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.find("is " + kind) != std::string::npos; }))
        << testing::PrintToString(warnings);
    // symlink_status looks at the entry itself without following a link. A mesh written in place
    // of the planted thing would show up here as a regular file.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << "left as it was";
  }
}

}  // namespace
}  // namespace platform
