// A scene object marked "deferred" builds its children the first time it is switched on:
// the world then reads as if they had been built with the scene (paths, references, the
// per-frame order), and a validation's engine builds them at once.
#include <gtest/gtest.h>

#include "platform/engine/SceneBuilder.h"
#include "support/Probe.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::Journal;
using testing_support::Probe;
using testing_support::TempDir;

namespace {

// Holds one reference of each kind: to an object, to a component and a list of them. Tests read
// these fields to see whether a path in the scene has been resolved yet.
class Pointer : public Component {
 public:
  Ref<GameObject> target;
  Ref<Probe> probe;
  std::vector<Ref<GameObject>> targets;
  static void describe(TypeBuilder<Pointer>& t) {
    t.field("target", &Pointer::target).field("probe", &Pointer::probe).field("targets", &Pointer::targets);
  }
};

// Two levels in one scene, the second switched off; a HUD before them and a controller after
// them that point into both.
constexpr const char* kScene = R"({ "objects": [
    { "name": "Hud", "components": [ { "type": "Probe" }, { "type": "Pointer", "target": "Level 2/Horse", "probe": "Level 2/Horse/Eye",
                                                      "targets": [ "Level 2/Horse", "Level 2/Start" ] } ] },
    { "name": "Level 1", "deferred": true, "children": [
        { "name": "Start", "components": [ { "type": "Probe" } ] } ] },
    { "name": "Level 2", "active": false, "deferred": true, "children": [
        { "template": "Horse" },
        { "name": "Start", "components": [ { "type": "Probe" }, { "type": "Pointer", "target": "Hud" } ] } ] },
    { "name": "Controller", "components": [ { "type": "Probe" }, { "type": "Pointer", "target": "Level 2/Start" } ] } ] })";

struct DeferredContentTest : ::testing::Test {
  TempDir dir;
  // The probes write to this through a shared static pointer, which start() sets and TearDown()
  // clears, so it does not point at the journal of a finished test.
  Journal journal;
  std::unique_ptr<Engine> engine;

  // With buildDeferred false, the content of Level 2 waits, because that root is switched off;
  // with true it is built during the load. The horse parameter lets a test replace the template
  // that Level 2 uses.
  void start(bool buildDeferred, const std::string& horse = R"({ "name": "Horse", "children": [
        { "name": "Eye", "components": [ { "type": "Probe" }, { "type": "Pointer", "target": "Eye" } ] } ] })") {
    dir.write("prefabs/Horse.json", horse);
    dir.write("scenes/Main.json", kScene);
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    cfg.buildDeferred = buildDeferred;
    engine = std::make_unique<Engine>(cfg);
    engine->types().add<Probe>("Probe");
    engine->types().add<Pointer>("Pointer");
    engine->scenes().setBuildList({{"Main", "Main.json"}});
    // Set before the load, so that events during the load reach the journal too.
    Probe::sharedJournal = &journal;
    engine->scenes().loadNow(0);
  }
  void TearDown() override { Probe::sharedJournal = nullptr; }
  GameObject& root(const std::string& name) {
    // Goes through the world's own list of roots, so a root that is switched off is found as well.
    for (GameObject* r : engine->world().rootObjects())
      if (r->name() == name) return *r;
    throw std::runtime_error("no root " + name);
  }
  // Splits at the first slash: "Level 2/Horse/Eye" becomes the root "Level 2" and the path
  // "Horse/Eye" below it. The path must name an object that is already built and carries a
  // Pointer.
  Pointer& pointer(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject& r = root(path.substr(0, slash));
    GameObject& o = slash == std::string::npos ? r : r.transform().find(path.substr(slash + 1))->gameObject();
    return *o.getComponent<Pointer>();
  }
  std::vector<std::string> updateOrder() {
    // Taking the journal empties it, so the events before this frame are thrown away and the list
    // covers exactly one frame. Entries carry only the object's name, so the Start of either level
    // reads as "Start.update".
    journal.take();
    engine->frame();
    std::vector<std::string> updates;
    for (const std::string& c : journal.take())
      if (c.ends_with(".update")) updates.push_back(c);
    return updates;
  }
};

TEST_F(DeferredContentTest, SwitchedOffContentWaitsAndThenTakesItsPlace) {
  start(false);
  EXPECT_TRUE(root("Level 1").transform().find("Start")) << "switched on from the start: built with the scene";
  GameObject& level2 = root("Level 2");
  // The root exists from the load on and only its children are missing, which is why it can be
  // found and switched on.
  EXPECT_TRUE(engine->world().isDeferred(level2));
  EXPECT_TRUE(level2.transform().children().empty());
  EXPECT_FALSE(pointer("Hud").target) << "the reference waits for what it names";
  EXPECT_FALSE(pointer("Controller").target);

  // Builds the children and fills in the waiting references within this call; no frame has to pass
  // before the checks below.
  level2.setActive(true);
  EXPECT_FALSE(engine->world().isDeferred(level2));
  EXPECT_EQ(pointer("Hud").target->path(), "Level 2/Horse");
  EXPECT_EQ(pointer("Hud").probe->gameObject().path(), "Level 2/Horse/Eye");
  EXPECT_EQ(pointer("Controller").target->path(), "Level 2/Start");
  EXPECT_EQ(pointer("Level 2/Start").target->path(), "Hud") << "paths out of the content start at the scene's roots";
  // "Eye" is looked up inside the template. Read from the scene's roots, it would name nothing.
  EXPECT_EQ(pointer("Level 2/Horse/Eye").target->path(), "Level 2/Horse/Eye") << "a template's own paths stay its own";
  // Updated where the file put them: before the controller, as if built with the scene.
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"Hud.update", "Start.update", "Eye.update", "Start.update",
                                                     "Controller.update"}));
}

TEST_F(DeferredContentTest, AValidationBuildsEverythingWithTheScene) {
  start(true);
  GameObject& level2 = root("Level 2");
  EXPECT_FALSE(engine->world().isDeferred(level2));
  // The level is still switched off here: references are resolved once the objects exist, whether
  // or not they are active.
  EXPECT_EQ(pointer("Hud").target->path(), "Level 2/Horse");
  EXPECT_EQ(pointer("Controller").target->path(), "Level 2/Start");
  level2.setActive(true);
  // The same list as in the test with late building, which shows that the moment of building does
  // not change the update order.
  EXPECT_EQ(updateOrder(), (std::vector<std::string>{"Hud.update", "Start.update", "Eye.update", "Start.update",
                                                     "Controller.update"}));
}

TEST_F(DeferredContentTest, AskedForContentIsBuiltAsleepAndWakesWithItsRoot) {
  start(false);
  GameObject& level2 = root("Level 2");
  // Drops the events of the load, so that what follows belongs to the build and the switch.
  journal.take();
  // Returns true when this call did the building and false when nothing was left to build. The
  // references are filled in at once although the level stays asleep.
  EXPECT_TRUE(engine->world().buildDeferred(level2));
  EXPECT_FALSE(engine->world().buildDeferred(level2)) << "built once";
  EXPECT_TRUE(journal.take().empty()) << "nothing wakes under a root that is switched off";
  EXPECT_EQ(pointer("Controller").target->path(), "Level 2/Start");
  level2.setActive(true);
  // Each object is woken and enabled before the next one wakes, in the order of the file.
  EXPECT_EQ(journal.take(), (std::vector<std::string>{"Eye.awake", "Eye.onEnable", "Start.awake", "Start.onEnable"}));
}

TEST_F(DeferredContentTest, BadContentIsReportedWhenBuiltAndLeavesTheRootEmpty) {
  // The template points to a name that exists nowhere, which can be noticed only when the content
  // is built, not at the load.
  start(false, R"({ "name": "Horse", "components": [ { "type": "Pointer", "target": "Nowhere" } ] })");
  GameObject& level2 = root("Level 2");
  level2.setActive(true);
  // The error does not stop the switch: the root becomes active, and the problem goes to the log
  // as a warning instead of an exception.
  EXPECT_TRUE(level2.activeInHierarchy());
  EXPECT_TRUE(level2.transform().children().empty());
  // Must hold before the last warning is read, as back() on an empty list is undefined.
  ASSERT_FALSE(engine->log().warnings().empty());
  EXPECT_NE(engine->log().warnings().back().find("dangling reference \"Nowhere\""), std::string::npos)
      << engine->log().warnings().back();
  // The Start this reference waits for had no fault of its own, but the level's content is dropped
  // as a whole, so the reference stays empty.
  EXPECT_FALSE(pointer("Controller").target);
}

TEST_F(DeferredContentTest, ShapeErrorsAreCaughtWithTheScene) {
  // Here "deferred" is a number instead of true or false. The second scene pairs a deferred root
  // with a "set" that reaches into its children. Both must be refused at the load and not when the
  // level is first switched on.
  dir.write("scenes/Bad.json", R"({ "objects": [ { "name": "L", "deferred": 1, "children": [] } ] })");
  dir.write("scenes/Set.json", R"({ "objects": [ { "name": "L", "deferred": true, "children": [ { "name": "A" } ],
                                                    "set": { "A": { "Probe": { "label": "x" } } } } ] })");
  EngineConfig cfg;
  cfg.assetDirectory = dir.str();
  // Built by hand instead of with start(), which would load the good scene and register a build
  // list without these two.
  engine = std::make_unique<Engine>(cfg);
  engine->types().add<Probe>("Probe");
  engine->scenes().setBuildList({{"Bad", "Bad.json"}, {"Set", "Set.json"}});
  EXPECT_THROW(engine->scenes().loadNow(0), SceneError);
  EXPECT_THROW(engine->scenes().loadNow(1), SceneError);
}

}  // namespace

TEST_F(DeferredContentTest, AFieldWrittenAnewBeforeItsLevelIsBuiltKeepsItsNewValue) {
  start(false);
  Pointer& hud = pointer("Hud");
  // The list already has its full length while it waits, with an empty reference in each place.
  EXPECT_TRUE(hud.targets.size() == 2 && !hud.targets[0] && !hud.targets[1]) << "waiting for Level 2";
  // Written as a script's set does: the list the waiting references pointed into is gone.
  const FieldInfo* field = hud.type()->findField("targets");
  PlainContext plain;
  // Replaces the two waiting entries with a single null, so the list is now one long.
  field->read(hud, json::array({nullptr}), plain);
  // Names the field by its type and field name, so only what waits for this list is dropped. It
  // has to come before the level is switched on, since that is when waiting references are filled
  // in.
  engine->world().forgetWaiting(hud, "Pointer.targets");
  root("Level 2").setActive(true);
  engine->frame();
  // Still one empty entry: neither Horse nor Start from the old list was written into the new one.
  ASSERT_EQ(hud.targets.size(), 1u);
  EXPECT_FALSE(hud.targets[0]);
  // The other fields' references still arrive.
  EXPECT_EQ(hud.target.get(), &root("Level 2").transform().find("Horse")->gameObject());
}
