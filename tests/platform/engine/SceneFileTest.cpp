/*
 * Writes scene and template JSON into a temporary directory, loads it through a real engine and
 * checks the objects, fields and references that result, or the error for bad input. The fixture
 * registers the component types before any scene is loaded, since files refer to them by name. Its
 * scene() writes a file and appends it to the build list, so load indices follow the order of
 * those calls. loadNow() throws a SceneError to its caller, while load() acts in the next frame
 * and reports a failure as a warning.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneBuilder.h"
#include "support/Probe.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::Probe;
using testing_support::TempDir;

namespace {

// The gap between 0 and 5 means that a name's position is not its value, so the table of names
// below pairs each name with its number.
enum class Mood { Calm, Angry = 5 };

struct Wave {
  int count = 0;
  float delay = 0;
  std::string label;
  // Lists the keys a record may have in JSON; one that is not listed, such as "bogus" in the error
  // cases, is refused.
  static void describeRecord(RecordFields<Wave>& f) {
    f.field("count", &Wave::count).field("delay", &Wave::delay).field("label", &Wave::label);
  }
};

}  // namespace

// A specialisation has to stand in a namespace that encloses the template's own, so the anonymous
// namespace is closed before it and reopened after it. It must also come before the first code
// that needs the names of Mood.
template <>
struct platform::EnumNames<Mood> {
  static constexpr std::array<std::pair<const char*, int>, 2> values{{{"Calm", 0}, {"Angry", 5}}};
};

namespace {

// The names given in describe() are the keys a scene file may use, so "livez" is refused while
// "lives" loads. The same descriptions serve for writing fields back as JSON.
class Spawner : public Component {
 public:
  int lives = 3;
  float speed = 1;
  bool armed = false;
  std::string title;
  Vec3 offset{0};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<Wave> waves;
  // Files give references as names or paths, and these may point forward: in
  // EveryKindOfFieldLoads, Spawner names "Path/A" before Path appears in the file.
  std::vector<Ref<GameObject>> points;
  Ref<GameObject> target;
  // The file names an object, but the reference ends at that object's Probe; an object without one
  // is an error.
  Ref<Probe> probe;
  Prefab bullet;
  static void describe(TypeBuilder<Spawner>& t) {
    t.field("lives", &Spawner::lives).field("speed", &Spawner::speed).field("armed", &Spawner::armed)
        .field("title", &Spawner::title).field("offset", &Spawner::offset).field("tint", &Spawner::tint)
        .field("mood", &Spawner::mood).field("waves", &Spawner::waves).field("points", &Spawner::points)
        .field("target", &Spawner::target).field("probe", &Spawner::probe).field("bullet", &Spawner::bullet);
  }
};

// Keeps the first instance across scene loads and destroys later copies.
class Keeper : public Component {
 public:
  // Static, so it outlives any one engine. A pointer left over from an earlier test would make the
  // next Keeper destroy its own object on waking.
  static inline Keeper* instance = nullptr;
  int loadsSeen = 0;
  void awake() override {
    if (instance && instance != this) {
      engine().destroy(&gameObject());
      return;
    }
    instance = this;
    // Without this the next load would destroy the object along with its scene, and onDestroy
    // would clear instance.
    engine().world().dontDestroyOnLoad(gameObject());
  }
  // Counts starts rather than loads: a survivor is not started again, so its count stays at 1
  // however many scenes follow.
  void start() override { ++loadsSeen; }
  void onDestroy() override {
    // A later copy is destroyed too, and the comparison keeps it from clearing the pointer to the
    // survivor.
    if (instance == this) instance = nullptr;
  }
};

struct SceneFileTest : ::testing::Test {
  // Declared before engine and therefore destroyed after it, so the files are there as long as the
  // engine is.
  TempDir dir;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    dir.write("prefabs/Bullet.json", R"({ "name": "Bullet", "components": [ { "type": "Probe", "label": "b" } ],
                                          "children": [ { "name": "Tip" } ] })");
    // Each copy of Turret has its own Barrel, so this target must be looked up inside the copy and
    // not across the scene.
    dir.write("prefabs/Turret.json", R"({ "name": "Turret",
        "components": [ { "type": "Spawner", "target": "Barrel" } ],
        "children": [ { "name": "Barrel", "components": [ { "type": "Probe" } ] } ] })");
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    engine = std::make_unique<Engine>(cfg);
    engine->types().add<Probe>("Probe");
    engine->types().add<Spawner>("Spawner");
    engine->types().add<Keeper>("Keeper");
  }
  void scene(const std::string& name, const std::string& text) {
    dir.write("scenes/" + name + ".json", text);
    // The list is replaced as a whole, so the scenes added earlier are read back first to keep
    // their indices: the first call gets 0, the second 1.
    auto list = engine->scenes().buildList();
    list.push_back({name, name + ".json"});
    engine->scenes().setBuildList(list);
  }
};

TEST_F(SceneFileTest, AReferenceMayStartAtAUniquelyNamedObjectInsideAWrapper) {
  scene("Main", R"({ "objects": [
      { "name": "Rig", "children": [ { "name": "Body", "children": [ { "name": "Eye", "components": [ { "type": "Probe" } ] } ] } ] },
      { "name": "Spawner", "components": [ { "type": "Spawner", "target": "Body", "probe": "Body/Eye" } ] },
      { "name": "Twin", "children": [ { "name": "Twin" } ] },
      { "name": "Other", "components": [ { "type": "Spawner", "target": "Twin" } ] } ] })");
  engine->scenes().loadNow(0);
  auto* s = engine->world().find("Spawner")->getComponent<Spawner>();
  // The file says only "Body"; path() shows that the object found is the one inside Rig.
  EXPECT_EQ(s->target->path(), "Rig/Body");
  ASSERT_TRUE(s->probe);
  EXPECT_EQ(s->probe->gameObject().path(), "Rig/Body/Eye");
  EXPECT_EQ(engine->world().find("Body/Eye"), &s->probe->gameObject());
  EXPECT_EQ(engine->world().find("Other")->getComponent<Spawner>()->target->path(), "Twin") << "a root's name wins";

  // Both Body objects are children, so neither has the precedence of a root that settled "Twin"
  // above, and the name cannot be decided.
  scene("Ambiguous", R"({ "objects": [
      { "name": "A", "children": [ { "name": "Body" } ] }, { "name": "B", "children": [ { "name": "Body" } ] },
      { "name": "Spawner", "components": [ { "type": "Spawner", "target": "Body" } ] } ] })");
  EXPECT_THROW(engine->scenes().loadNow(1), SceneError) << "two objects share the name: the reference dangles";
}

TEST_F(SceneFileTest, EveryKindOfFieldLoads) {
  // Fills all the fields that Spawner describes. B is inactive, yet references must still reach
  // it. The "set" block goes from the child's name to the component's type and then to the field.
  scene("Main", R"({ // comments are allowed
    "objects": [
      { "name": "Spawner", "layer": 13, "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [ { "type": "Spawner", "lives": 7, "speed": 2.5, "armed": true, "title": "West gate",
          "offset": [0, 1, 0], "tint": "#ff000080", "mood": "Angry",
          "waves": [ { "count": 3, "delay": 0.5, "label": "first" }, { "count": 5 } ],
          "points": [ "Path/A", "Path/B" ], "target": "Path", "probe": "Path/B", "bullet": "Bullet" } ] },
      { "name": "Path", "children": [ { "name": "A" }, { "name": "B", "active": false,
          "components": [ { "type": "Probe" } ] } ] },
      { "template": "Turret", "name": "Turret 1", "position": [4, 0, 0],
        "set": { "Barrel": { "Probe": { "label": "barrel" } } } }
    ] })");
  engine->scenes().loadNow(0);
  // The turret's template carries a Spawner as well; the one wanted here comes first in the file.
  auto* s = engine->world().findObjectOfType<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject().layer(), 13);
  EXPECT_EQ(s->lives, 7);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_TRUE(s->armed);
  EXPECT_EQ(s->title, "West gate");
  // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502, hence the
  // tolerance.
  EXPECT_NEAR(s->tint.a, 0.5f, 0.01f);
  EXPECT_EQ(s->mood, Mood::Angry);
  ASSERT_EQ(s->waves.size(), 2u);
  EXPECT_EQ(s->waves[1].count, 5);
  ASSERT_EQ(s->points.size(), 2u);
  EXPECT_EQ(s->points[1]->name(), "B");
  EXPECT_EQ(s->target->name(), "Path");
  ASSERT_TRUE(s->probe);
  EXPECT_EQ(s->probe->gameObject().name(), "B");
  // Rotations are given in degrees: 90 about y turns forward to +x.
  EXPECT_NEAR(s->transform().forward().x, 1, 1e-4);

  // Template instances resolve their references inside themselves and take overrides.
  GameObject* turret = engine->world().find("Turret 1");
  ASSERT_NE(turret, nullptr);
  auto* ts = turret->getComponent<Spawner>();
  EXPECT_EQ(ts->target->path(), "Turret 1/Barrel");
  EXPECT_EQ(turret->getComponentInChildren<Probe>()->label, "barrel");

  // Fields read back as they were written, as the driver prints them.
  const TypeInfo* t = engine->types().find("Spawner");
  // An enum is written as its name and not as 5, and references as paths, so the result has the
  // form a scene file uses.
  EXPECT_EQ(t->findField("mood")->write(*s), "Angry");
  EXPECT_EQ(t->findField("points")->write(*s), nlohmann::json::parse(R"(["Path/A", "Path/B"])"));
  EXPECT_EQ(t->findField("waves")->write(*s)[0]["delay"], 0.5);

  // A template builds fresh copies at run time.
  GameObject* b1 = engine->instantiate(s->bullet, Vec3(0, 5, 0), math::identity());
  GameObject* b2 = engine->instantiate(s->bullet);
  ASSERT_NE(b1, b2);
  EXPECT_EQ(b1->transform().childCount(), 1);
  EXPECT_FLOAT_EQ(b1->transform().position().y, 5);
  EXPECT_EQ(b2->getComponent<Probe>()->label, "b");
}

TEST_F(SceneFileTest, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are matched as substrings, so an entry may hold only the telling part. The large
  // integers would look valid if cut to 32 bits: 4294967297 is 2^32 + 1 and would become layer 1,
  // and 4294967301 is 2^32 + 5 and would become Angry. The range must therefore be checked before
  // the value is narrowed.
  const std::vector<Case> cases = {
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })", "X: unknown component type \"Nope\""},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "livez": 1 } ] } ] })",
       "X: Spawner.livez: unknown field"},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "lives": "many" } ] } ] })",
       "X: Spawner.lives: expected an integer"},
      {R"({ "objects": [ { "name": "X", "children": [ { "name": "Y", "components": [ { "type": "Spawner", "target": "Ghost" } ] } ] } ] })",
       "X/Y: Spawner.target: dangling reference \"Ghost\""},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "mood": "Sleepy" } ] } ] })",
       "X: Spawner.mood: unknown enum value \"Sleepy\""},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "waves": [ { "count": 1, "bogus": 2 } ] } ] } ] })",
       "X: Spawner.waves: [0]: unknown field \"bogus\""},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "probe": "X" } ] } ] })",
       "\"X\" has no component of the field's type"},
      {R"({ "objects": [ { "name": "X", "colour": 1 } ] })", "X: unknown key \"colour\""},
      {R"({ "objects": [ { "template": "Missing" } ] })", "Missing.json: cannot open the file"},
      {R"({ "objects": [ )", "not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 16"},
      // Every JSON error is a scene error naming the file, numbers and nesting included.
      {R"({ "objects": [ { "name": "X", "position": [1e400, 0, 0] } ] })", "not valid JSON: "},
      {R"({ "objects": [ { "name": "X", "layer": 4294967297 } ] })", "X: layer: expected an integer from 0 to 31"},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "lives": 99999999999 } ] } ] })",
       "X: Spawner.lives: the integer 99999999999 is outside the range of an int"},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "speed": 1e300 } ] } ] })",
       "X: Spawner.speed: the number 1e+300 is outside the range of a float"},
      {R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "mood": 4294967301 } ] } ] })",
       "X: Spawner.mood: no enum value"},
      {R"({ "objects": [ { "template": "Self" } ] })", "template \"Self\" includes itself"},
      {R"({ "objects": [ { "template": "Chain0" } ] })", "templates deep"},
  };
  dir.write("prefabs/Self.json", R"({ "template": "Self" })");
  // Chain0 to Chain39 each include the next and Chain40 includes nothing, so there is no cycle,
  // and only a limit on depth can refuse the 41 templates.
  for (int i = 0; i < 40; ++i)
    dir.write("prefabs/Chain" + std::to_string(i) + ".json",
              R"({ "template": "Chain)" + std::to_string(i + 1) + R"(", "name": "C" })");
  dir.write("prefabs/Chain40.json", R"({ "name": "End" })");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string name = "Bad" + std::to_string(i);
    scene(name, cases[i].text);
    const size_t before = engine->world().objectCount();
    try {
      engine->scenes().loadNow(engine->scenes().indexOf(name));
      ADD_FAILURE() << "loaded a bad scene";
    } catch (const SceneError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(name + ".json"), std::string::npos) << what;
      EXPECT_NE(what.find(cases[i].message), std::string::npos) << what;
    }
    // A frame passes before the count, so that any destruction put off to the end of a frame has
    // been carried out.
    engine->frame();
    EXPECT_EQ(engine->world().objectCount(), before) << "nothing half-loaded stays behind";
  }
}

// Nesting that used to overflow the stack while reading: children 8,000 deep, and a value
// nested 100,000 deep. Both are refused, with the file named.
TEST_F(SceneFileTest, DeepNestingIsRefusedNotOverflowed) {
  const int children = 8000, value = 100000;
  // Each round opens an object and an array, so 8,000 rounds make about 16,000 levels of JSON
  // against a limit of 128.
  std::string deepChildren = R"({ "objects": [ )";
  for (int i = 0; i < children; ++i) deepChildren += R"({ "name": "n", "children": [ )";
  deepChildren += R"({ "name": "leaf" })";
  for (int i = 0; i < children; ++i) deepChildren += " ] }";
  deepChildren += " ] }";
  // The brackets balance, so the text is well-formed JSON and the refusal has to come from its
  // depth and not from a syntax error.
  const std::string deepValue = R"({ "objects": [ { "name": "X", "components": [ { "type": "Spawner", "waves": )" +
                                std::string(value, '[') + std::string(value, ']') + " } ] } ] }";
  for (const auto& [name, text] : {std::pair{"DeepChildren", deepChildren}, std::pair{"DeepValue", deepValue}}) {
    scene(name, text);
    try {
      engine->scenes().loadNow(engine->scenes().indexOf(name));
      ADD_FAILURE() << name << " loaded";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(name) + ".json: nested deeper than 128 levels"),
                std::string::npos)
          << e.what();
    }
  }
  // What a scene of ours needs loads: objects nested 60 deep.
  std::string fine = R"({ "objects": [ )";
  // Each object adds two levels, itself and its children array: 120 here, plus the outer object,
  // the objects array and the leaf, makes 123, which is still within 128.
  for (int i = 0; i < 60; ++i) fine += R"({ "name": "n", "children": [ )";
  fine += R"({ "name": "leaf" })";
  for (int i = 0; i < 60; ++i) fine += " ] }";
  scene("Deep60", fine + " ] }");
  EXPECT_NO_THROW(engine->scenes().loadNow(engine->scenes().indexOf("Deep60")));
}

TEST_F(SceneFileTest, FailedLoadKeepsTheCurrentScene) {
  scene("Good", R"({ "objects": [ { "name": "Keep me" } ] })");
  scene("Bad", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
  engine->scenes().load("Good");
  engine->frame();
  // load() only asks for the switch; the frame below attempts it, and the bad file must not cost
  // the current scene its objects or its name.
  engine->scenes().load("Bad");
  engine->frame();
  EXPECT_NE(engine->world().find("Keep me"), nullptr);
  EXPECT_EQ(engine->scenes().activeName(), "Good");
  // Stops the test when there is no warning, since back() on an empty list is undefined.
  ASSERT_FALSE(engine->log().warnings().empty());
  EXPECT_NE(engine->log().warnings().back().find("unknown component type"), std::string::npos);
}

TEST_F(SceneFileTest, KeepTheFirstInstanceAcrossLoads) {
  scene("Menu", R"({ "objects": [ { "name": "Data", "components": [ { "type": "Keeper" } ] },
                                  { "name": "Button" } ] })");
  scene("Game", R"({ "objects": [ { "name": "Level" } ] })");
  engine->events().record(true);
  // The second load of Menu builds another Data object, whose Keeper finds instance already set
  // and destroys its own object.
  for (const char* s : {"Menu", "Game", "Menu"}) {
    engine->scenes().load(s);
    engine->frame();
  }
  engine->frame();
  auto keepers = engine->world().findObjectsOfType<Keeper>();
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_EQ(keepers[0], Keeper::instance);
  EXPECT_EQ(Keeper::instance->loadsSeen, 1) << "the survivor is the first one, started once";
  EXPECT_EQ(engine->world().find("Level"), nullptr);
  EXPECT_NE(engine->world().find("Button"), nullptr);
  auto scenes = engine->events().ofType("scene");
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[1]["name"], "Game");
  EXPECT_EQ(scenes[1]["index"], 1);
  // The frame that carried out the last load counts as one step and the extra frame as the second,
  // at 1/60 of a second each.
  EXPECT_NEAR(engine->time().timeSinceLevelLoad, 2.0 / 60, 1e-6);
  // The engine is still alive here. When its Keeper is destroyed later, onDestroy finds a
  // different value in instance and leaves it null for the next test.
  Keeper::instance = nullptr;
}

TEST_F(SceneFileTest, BackgroundLoadReportsProgressThenDone) {
  scene("Menu", R"({ "objects": [ { "name": "M" } ] })");
  scene("Game", R"({ "objects": [ { "name": "G" } ] })");
  engine->scenes().loadNow(0);
  // Nothing changes until a frame runs: the operation is not done and the old scene's objects can
  // still be found. The frame below finishes the load and replaces M with G.
  auto op = engine->scenes().loadAsync("Game");
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(engine->world().find("M"), nullptr);
  engine->frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_NE(engine->world().find("G"), nullptr);
  EXPECT_EQ(engine->world().find("M"), nullptr);
}

}  // namespace
