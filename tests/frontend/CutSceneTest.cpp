// The shipped cut-scene: the parachute opens once whatever the order, the boost control's
// drag, the landing that happens once, and the drop point of a level the scene has no pose for.
#include "FrontendFixture.h"
#include "core/GameData.h"
#include "frontend/CutSceneController.h"
#include "frontend/RemoveableScript.h"
#include "platform/physics/Collider.h"

using namespace platform;
using testing_support::FrontendEngine;
namespace keys = Vennik::keys;

namespace {

struct CutScene : FrontendEngine {
  CutSceneController* controller = nullptr;

  explicit CutScene(int level) {
    store().set(keys::SelectedLevel, level);
    load("CutScene");
    controller = engine.world().findObjectOfType<CutSceneController>();
  }
  // To the drop, then the jump.
  void jump() {
    engine.runSeconds(26.1);
    ASSERT_EQ(ui.tap(find("Canvas/Jump")), "");
  }
  int parachutists() { return static_cast<int>(engine.world().findObjectsOfType<RemoveableScript>().size()); }
  GameObject& parachutist() { return find("Parachutist"); }
};

}  // namespace

TEST(CutScene, TheParachuteOpensOnceWhateverOrderTheControlTheCheckAndTheTimerCome) {
  using Step = void (*)(CutScene&);
  // A tap on the control once it has hidden itself reaches nothing.
  const Step control = [](CutScene& c) {
    if (GameObject* button = c.engine.world().find("Canvas/Parachute")) {
      EXPECT_EQ(c.ui.tap(*button), "");
    }
  };
  const Step check = [](CutScene& c) { c.controller->parachuteController(); };
  const Step timer = [](CutScene& c) { c.engine.runSeconds(21.5); };
  const std::vector<std::vector<Step>> orders{{control, check, timer}, {check, control, timer}, {timer, check, control}};
  for (size_t i = 0; i < orders.size(); ++i) {
    CutScene c(1);
    c.jump();
    c.engine.runSeconds(1.5);
    for (Step s : orders[i]) {
      s(c);
      c.engine.frame();
    }
    EXPECT_TRUE(c.controller->openParachuteClick) << i;
    // One commando under a canopy, none left in the helicopter.
    EXPECT_EQ(c.parachutists(), 1) << i;
    EXPECT_FALSE(c.engine.world().findWithTag("helicop")) << i;
    EXPECT_FALSE(c.engine.world().find("Canvas/Parachute")) << i;
  }
}

TEST(CutScene, HoldingBoostLowersTheDragAndReleasingRestoresIt) {
  CutScene c(1);
  c.jump();
  c.engine.frame();
  ASSERT_EQ(c.ui.tap(c.find("Canvas/Parachute")), "");
  c.engine.frame();
  auto* body = c.parachutist().getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body->drag, 1.0f);
  ASSERT_EQ(c.ui.press(c.find("Canvas/Boost")), "");
  c.engine.runSeconds(2);
  EXPECT_FLOAT_EQ(body->drag, 0.3f);
  const float fast = -body->velocity().y;
  ASSERT_EQ(c.ui.release(c.find("Canvas/Boost")), "");
  c.engine.frame();
  EXPECT_FLOAT_EQ(body->drag, 1.0f);
  EXPECT_TRUE(c.engine.log().contains("OnPointerDown called."));
  EXPECT_TRUE(c.engine.log().contains("OnPointerUp called."));
  // Two seconds of boost from rest: about 15 m/s, where the plain canopy would reach 8.5.
  EXPECT_GT(fast, 12.0f);
}

TEST(CutScene, TheFirstLevelShowsItsLandingPanelOnceAndLoadsNothingByItself) {
  CutScene c(0);
  EXPECT_FALSE(c.engine.world().find("Canvas/Skip"));
  c.jump();
  // Never touching the canopy: it opens 21.4 s after the tap, and the body lands after.
  c.engine.runSeconds(40);
  GameObject* canvas = c.engine.world().find("Canvas");
  GameObject& panel = canvas->transform().child(4)->gameObject();
  EXPECT_EQ(panel.name(), "Landed");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(c.parachutist().getComponent<RemoveableScript>()->landed);
  // A second touch of the ground (the panel closed by hand meanwhile) changes nothing.
  panel.setActive(false);
  Collision touch;
  touch.collider = c.engine.world().findWithTag("Terrain")->getComponent<Collider>();
  c.parachutist().getComponent<RemoveableScript>()->onCollisionEnter(touch);
  EXPECT_FALSE(panel.activeSelf());
  c.engine.runFrames(3);
  EXPECT_EQ(c.engine.scenes().activeName(), "CutScene");
}

TEST(CutScene, ALaterLevelLandingLoadsLoadingOneOnlyOnce) {
  CutScene c(3);
  c.jump();
  c.engine.runSeconds(1.5);
  ASSERT_EQ(c.ui.tap(c.find("Canvas/Parachute")), "");
  c.engine.frame();
  // Both bodies report a touch of the ground in the same frame, and the skip control too.
  Collision touch;
  touch.collider = c.engine.world().findWithTag("Terrain")->getComponent<Collider>();
  c.parachutist().getComponent<RemoveableScript>()->onCollisionEnter(touch);
  c.parachutist().getComponent<RemoveableScript>()->onCollisionEnter(touch);
  c.controller->SkipButton();
  EXPECT_TRUE(c.engine.scenes().loadPending());
  int ignored = 0;
  for (const auto& w : c.engine.log().warnings()) ignored += w.find("ignored the load") != std::string::npos;
  EXPECT_EQ(ignored, 1);
  c.engine.frame();
  EXPECT_EQ(c.engine.scenes().activeName(), "Loading 1");
}

TEST(CutScene, ALevelWithoutAStartPoseDropsOverTheFirstLevelsStart) {
  for (const auto& [level, pose] : {std::pair{4, "Drop Points/Level 5"}, std::pair{12, "Drop Points/Level 1"}}) {
    CutScene c(level);
    c.engine.runSeconds(26.1);
    GameObject* placed = c.controller->placedHelicopter();
    ASSERT_TRUE(placed) << level;
    const Vec3 at = c.engine.world().find(pose)->transform().position();
    EXPECT_LT(glm::length(placed->transform().position() - at), 1e-3f) << level;
  }
  bool warned = false;
  CutScene c(12);
  c.engine.runSeconds(26.1);
  for (const auto& w : c.engine.log().warnings()) warned |= w.find("no start pose for level 12") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(CutScene, EveryLevelOfTheCatalogueDropsOverItsOwnSite) {
  const int levels = [] {
    CutScene c(0);
    return GameData::Instance ? GameData::Instance->levelCount() : 0;
  }();
  ASSERT_EQ(levels, 12);
  std::vector<Vec3> drops;
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE(level + 1);
    CutScene c(level);
    const std::string name = "Level " + std::to_string(level + 1);
    c.engine.runSeconds(26.1);
    GameObject* placed = c.controller->placedHelicopter();
    ASSERT_TRUE(placed);
    const Vec3 at = placed->transform().position();
    EXPECT_LT(glm::length(at - c.engine.world().find("Drop Points/" + name)->transform().position()), 1e-3f);
    for (const auto& w : c.engine.log().warnings()) EXPECT_EQ(w.find("start pose"), std::string::npos) << w;
    // The level's own landmarks lie under the drop, not another level's.
    GameObject* site = c.engine.world().find("Valley Sites/" + name);
    ASSERT_TRUE(site);
    Vec3 middle(0);
    for (const Transform* part : site->transform().children()) middle += part->position();
    middle /= static_cast<float>(site->transform().childCount());
    EXPECT_LT(glm::length(Vec2(middle.x, middle.z) - Vec2(at.x, at.z)), 45.0f);
    for (const Vec3& other : drops) EXPECT_GT(glm::length(Vec2(other.x, other.z) - Vec2(at.x, at.z)), 30.0f);
    drops.push_back(at);
  }
}
