/*
 * These tests run the physics components inside a real engine with a Bullet world and judge them
 * by what game code can observe: positions, spin, ray hits and callbacks. Each test builds its
 * objects on the fixture's ground, steps the engine by frames or seconds, then compares results
 * with numbers worked out from the shapes. A witness component turns callbacks into strings, so
 * one vector comparison checks their content, order and count together.
 */
#include <gtest/gtest.h>

#include "platform/fps/ShellCasing.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/bullet/BulletBackend.h"

using namespace platform;
using physics::PhysicsSystem;

namespace {

// Notes every trigger callback with the other collider's tag.
class Witness : public Component {
 public:
  std::vector<std::string> seen;
  void onTriggerEnter(Collider& other) override { seen.push_back("enter " + other.gameObject().tag()); }
  void onTriggerExit(Collider& other) override { seen.push_back("exit " + other.gameObject().tag()); }
  void onCollisionEnter(const Collision& c) override { seen.push_back("hit " + c.gameObject().name()); }
};

struct PhysicsComponents : ::testing::Test {
  // The physics system takes the engine by reference when constructed, so the engine must be
  // declared first; it is then also destroyed last.
  Engine engine;
  PhysicsSystem physics{engine, physics::createBulletWorld()};
  GameObject* ground = nullptr;
  void SetUp() override {
    physics::registerPhysicsTypes(engine.types());
    ground = engine.createObject("Ground");
    // The ground is 1 thick and centred at -0.5, which puts its top face at y = 0; the expected
    // heights below rely on that.
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {40, 1, 40};
    ground->getComponent<BoxCollider>()->refresh();
  }
};

TEST_F(PhysicsComponents, DynamicBodyFallsAndLandsOnScenery) {
  GameObject* crate = engine.createObject("Crate");
  crate->transform().setPosition({0, 3, 0});
  // The crate's box keeps its default size. Standing on y = 0 its centre must come to rest at half
  // its height, hence the 0.5 expected after a drop from 3.
  auto* w = crate->addComponent<Witness>();
  crate->addComponent<BoxCollider>();
  crate->addComponent<Rigidbody>();
  engine.runSeconds(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "the object follows its body";
  // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
  // hit. Only the first entry is compared, because a bounce may add more hits.
  ASSERT_FALSE(w->seen.empty());
  EXPECT_EQ(w->seen.front(), "hit Ground");
}

// The spin a shell leaves the gun with: its first draw turns it up, its second to the side,
// whatever order the compiler evaluates a call's arguments in (the browser build and the
// desktop build throw the same shells).
TEST_F(PhysicsComponents, AShellSpinsUpByItsFirstDrawAndSidewaysByItsSecond) {
  for (const uint32_t seed : {3u, 8u}) {
    // The engine's generator and the local one get the same seed, so the local one predicts the
    // shell's draws. An extra draw between here and InitializeShell would shift the two apart.
    engine.random().seed(seed);
    Random draws(seed);
    GameObject* o = engine.createObject("Shell");
    o->addComponent<BoxCollider>()->size = {0.018f, 0.018f, 0.06f};
    auto* body = o->addComponent<Rigidbody>();
    auto* casing = o->addComponent<fps::ShellCasing>();
    casing->shellRotateUp = 0.25f;
    casing->shellRotateSide = 0.5f;
    casing->InitializeShell();
    // The draws must stay in separate statements, up before side, to fix their order. With a
    // factor of 4, up lies within -1 to 1 and side within -2 to 2.
    const float up = draws.range(-0.25f, 0.25f) * 4;
    const float side = draws.range(-0.5f, 0.5f) * 4;
    // Equal values would hide a swap of the two axes, so the seeds must give different ones.
    ASSERT_NE(up, side);
    // The spin is read before a frame runs, so no physics step has changed it yet.
    const Vec3 spin = body->angularVelocity();
    EXPECT_FLOAT_EQ(spin.x, up) << "seed " << seed;
    EXPECT_FLOAT_EQ(spin.y, side) << "seed " << seed;
    EXPECT_EQ(spin.z, 0.0f);
    engine.destroy(o);
  }
}

TEST_F(PhysicsComponents, TriggerVolumeSeesAMovedObjectOnceEachWay) {
  GameObject* zone = engine.createObject("Zone");
  auto* w = zone->addComponent<Witness>();
  auto* box = zone->addComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 2, 2};
  box->refresh();
  GameObject* walker = engine.createObject("Walker");
  walker->setTag("Player");
  walker->transform().setPosition({-5, 0, 0});
  walker->addComponent<Rigidbody>()->isKinematic = true;
  walker->getComponent<Rigidbody>()->applySettings();
  walker->addComponent<CapsuleCollider>();
  // The walker moves 0.1 per frame from x = -5 to 4.9, right through the box, which spans -1 to 1.
  // The frames spent inside must add nothing to the list.
  for (int i = 0; i < 100; ++i) {
    walker->transform().setPosition({-5 + i * 0.1f, 0, 0});
    engine.frame();
  }
  EXPECT_EQ(w->seen, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST_F(PhysicsComponents, AVolumeWithOnlyTagSeesThatTagAlone) {
  // Two walkers cross a detector that only the player may set off; one of them becomes the
  // player half-way, while inside, and is seen from then on.
  GameObject* zone = engine.createObject("Zone");
  auto* w = zone->addComponent<Witness>();
  auto* sphere = zone->addComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 2;
  sphere->onlyTag = "Player";
  sphere->refresh();
  auto walker = [&](const char* tag, float z) {
    GameObject* o = engine.createObject("Walker");
    o->setTag(tag);
    o->transform().setPosition({-5, 0, z});
    o->addComponent<Rigidbody>()->isKinematic = true;
    o->getComponent<Rigidbody>()->applySettings();
    o->addComponent<CapsuleCollider>();
    return o;
  };
  GameObject* player = walker("Player", 0);
  GameObject* stranger = walker("Untagged", 0.5f);
  auto* strangerWitness = stranger->addComponent<Witness>();
  for (int i = 0; i < 100; ++i) {
    player->transform().setPosition({-5 + i * 0.1f, 0, 0});
    stranger->transform().setPosition({-5 + i * 0.1f, 0, 0.5f});
    // At i = 50 the stranger stands at x = 0, well inside the radius of 2, so its enter comes from
    // the new tag and not from crossing the edge.
    if (i == 50) stranger->setTag("Player");
    engine.frame();
  }
  EXPECT_EQ(w->seen, (std::vector<std::string>{"enter Player", "enter Player", "exit Player", "exit Player"}));
  EXPECT_EQ(strangerWitness->seen, (std::vector<std::string>{"enter Untagged", "exit Untagged"}))
      << "the stranger meets the volume once it carries the tag";
}

TEST_F(PhysicsComponents, CastsAnswerWithComponents) {
  GameObject* wall = engine.createObject("Wall");
  wall->setLayer(13);
  wall->transform().setPosition({0, 1, 5});
  wall->addComponent<BoxCollider>()->size = {4, 2, 0.2f};
  wall->getComponent<BoxCollider>()->refresh();
  engine.frame();
  auto hit = physics.raycast({0, 1, 0}, {0, 0, 1}, 100, physics::layerBit(13));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), wall);
  EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
  EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, physics::layerBit(12))) << "masked out";
  wall->setActive(false);
  // No frame runs between setActive and this cast, so the collider must leave at once. The cast
  // has no mask, yet the ground cannot answer: the ray runs level at y = 1 above it.
  EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100)) << "an inactive object leaves the world";
  // Moving an object by code moves its collider by the next step.
  wall->setActive(true);
  wall->transform().setPosition({0, 1, 8});
  engine.frame();
  hit = physics.raycast({0, 1, 0}, {0, 0, 1}, 100, physics::layerBit(13));
  ASSERT_TRUE(hit);
  // The wall is 0.2 thick, so its near face lies 0.1 before its centre: 8 - 0.1 = 7.9, as 5 - 0.1
  // gave 4.9 earlier.
  EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
  // So does a new layer.
  wall->setLayer(12);
  engine.frame();
  EXPECT_FALSE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, physics::layerBit(13)));
  EXPECT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 100, physics::layerBit(12)));
}

}  // namespace
