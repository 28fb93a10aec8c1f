// A scene load must be safe whatever the frames before it left behind: objects activated,
// components enabled, objects created or destroyed, calls and routines waiting, and loads
// started at once from the middle of a frame's own work. Run under the asan preset these
// cases also prove that nothing reads an object of the old scene after it was freed.
#include <gtest/gtest.h>

#include <map>

#include "support/Probe.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::Journal;
using testing_support::Probe;
using testing_support::TempDir;
using Calls = std::vector<std::string>;

namespace {

// Switches the scene at once, from wherever it is called: the middle of a start pass, an
// update, a message, a timed call, a routine or a destruction.
class Switcher : public Component {
 public:
  std::string scene;
  std::string when;  // "start", "update", "destroy"; anything else: only when called
  void start() override {
    if (when == "start") GoNow();
  }
  void update() override {
    if (when == "update") GoNow();
  }
  void onDestroy() override {
    if (when == "destroy") GoNow();
  }
  void GoNow() { engine().scenes().loadNow(engine().scenes().indexOf(scene)); }
  Routine GoLater() {
    co_await NextFrame();
    GoNow();
  }
  static void describe(TypeBuilder<Switcher>& t) {
    t.field("scene", &Switcher::scene).field("when", &Switcher::when).op("GoNow", &Switcher::GoNow);
    t.routine("GoLater", &Switcher::GoLater);
  }
};

// What every component's calls must look like whatever happens around it: woken at most
// once, onEnable and onDisable alternating, started once while running, updated only after
// its start and while running, and nothing at all after its onDestroy.
Calls lifecycleFaults(const Calls& calls) {
  struct State {
    bool awake = false, running = false, started = false, destroyed = false;
  };
  std::map<std::string, State> states;
  Calls faults;
  for (const std::string& entry : calls) {
    const size_t dot = entry.rfind('.');
    const std::string who = entry.substr(0, dot), what = entry.substr(dot + 1);
    State& s = states[who];
    auto fault = [&](const char* why) { faults.push_back(entry + ": " + why); };
    if (s.destroyed) fault("after onDestroy");
    if (what == "awake") {
      if (s.awake) fault("woken twice");
      s.awake = true;
    } else if (what == "onEnable") {
      if (!s.awake || s.running) fault("enabled out of turn");
      s.running = true;
    } else if (what == "onDisable") {
      if (!s.running) fault("disabled while not running");
      s.running = false;
    } else if (what == "start") {
      if (s.started || !s.running) fault("started twice or while not running");
      s.started = true;
    } else if (what == "update" || what == "lateUpdate" || what == "fixedUpdate") {
      if (!s.started || !s.running) fault("updated before its start or while not running");
    } else if (what == "onDestroy") {
      if (!s.awake || s.running) fault("destroyed without being woken, or still running");
      s.destroyed = true;
    }
  }
  return faults;
}

int count(const Calls& calls, const std::string& entry) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
}

struct SceneSwitchTest : ::testing::Test {
  Journal journal;
  TempDir dir;
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    Probe::sharedJournal = &journal;
    // The old scene: a running probe, an inactive one, a disabled one, one to destroy and
    // a switcher with two probes beside it, so that a switch in the middle of their work
    // has something left to (wrongly) reach.
    dir.write("scenes/Old.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "Probe", "label": "A" } ] },
        { "name": "B", "active": false, "components": [ { "type": "Probe", "label": "B" } ] },
        { "name": "C", "components": [ { "type": "Probe", "label": "C", "enabled": false } ] },
        { "name": "Spare", "components": [ { "type": "Probe", "label": "Spare" } ] },
        { "name": "S", "components": [ { "type": "Probe", "label": "S1" }, { "type": "Switcher", "scene": "New" },
                                       { "type": "Probe", "label": "S2" } ] },
        { "name": "Z", "components": [ { "type": "Probe", "label": "Z" } ] } ] })");
    dir.write("scenes/New.json", R"({ "objects": [ { "name": "N", "components": [ { "type": "Probe", "label": "N" } ] } ] })");
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    engine = std::make_unique<Engine>(cfg);
    engine->types().add<Probe>("Probe");
    engine->types().add<Switcher>("Switcher");
    engine->scenes().setBuildList({{"Old", "Old.json"}, {"New", "New.json"}});
    engine->scenes().loadNow(0);
    engine->frame();
  }
  void TearDown() override {
    engine.reset();
    Probe::sharedJournal = nullptr;
  }
  // The old scene afresh, for the next case of a table.
  void fresh() {
    TearDown();
    journal.take();
    SetUp();
  }
  GameObject& object(const char* path) {
    for (Component* c : engine->world().components())
      if (!c->destroyed() && c->gameObject().path() == path) return c->gameObject();
    throw std::runtime_error(std::string("no object ") + path);
  }
  template <class T>
  T& component(const char* path) {
    return *object(path).getComponent<T>();
  }
  Probe& probe(const char* path, int i = 0) { return *object(path).getComponents<Probe>().at(i); }
  // A new object with a probe labelled before it wakes.
  void create(const std::string& label) {
    World& world = engine->world();
    GameObject* o = world.createStaged(label);
    auto* c = static_cast<Probe*>(world.attach(*o, engine->types().create(*engine->types().find("Probe"))));
    c->label = label;
    world.commit(*o);
  }
};

TEST_F(SceneSwitchTest, WhateverTheFrameBeforeLeftBehindTheLoadIsClean) {
  struct Case {
    const char* name;
    std::function<void(SceneSwitchTest&)> before;  // just before the load is asked for
  };
  const std::vector<Case> cases = {
      {"an object activated", [](SceneSwitchTest& t) { t.object("B").setActive(true); }},
      {"a component enabled", [](SceneSwitchTest& t) { t.probe("C").setEnabled(true); }},
      {"an object created", [](SceneSwitchTest& t) { t.create("Fresh"); }},
      {"objects destroyed, at once and later",
       [](SceneSwitchTest& t) {
         t.engine->destroy(&t.object("Spare"));
         t.engine->destroy(&t.object("A"), 0.5f);
         t.engine->destroy(&t.probe("Z"));
       }},
      {"calls and routines waiting",
       [](SceneSwitchTest& t) {
         t.probe("A").invoke("Hit", 0);
         t.probe("Z").invokeRepeating("Hit", 0, 0.01f);
         t.probe("A").startRoutine("Wait");
       }},
      {"an object activated and destroyed in the same frame",
       [](SceneSwitchTest& t) {
         t.object("B").setActive(true);
         t.engine->destroy(&t.object("B"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const size_t mark = journal.calls.size();
    c.before(*this);
    engine->scenes().load("New");
    engine->runFrames(3);
    EXPECT_EQ(lifecycleFaults(journal.calls), Calls{});
    const Calls calls(journal.calls.begin() + mark, journal.calls.end());
    EXPECT_EQ(engine->scenes().activeName(), "New");
    for (const char* old : {"A", "Spare", "S1", "S2"}) EXPECT_EQ(count(calls, std::string(old) + ".onDestroy"), 1) << old;
    for (const char* old : {"A", "Z", "Spare", "S1", "S2", "B", "C", "Fresh"}) {
      EXPECT_EQ(count(calls, std::string(old) + ".start"), 0) << old << " started after its scene went";
      EXPECT_EQ(count(calls, std::string(old) + ".Hit"), 0) << old << " was called after its scene went";
      EXPECT_EQ(count(calls, std::string(old) + ".resumed"), 0) << old << " resumed after its scene went";
    }
    EXPECT_EQ(count(calls, "N.awake"), 1);
    EXPECT_EQ(count(calls, "N.start"), 1);
    EXPECT_EQ(count(calls, "N.update"), 3);
    EXPECT_EQ(engine->world().startsPending(), 0u);
    EXPECT_EQ(engine->scheduler().routineCount(), 0u);
  }
}

TEST_F(SceneSwitchTest, LoadingAtOnceFromInsideTheFramesOwnWorkIsSafe) {
  struct Case {
    const char* name;
    std::function<void(SceneSwitchTest&)> arrange;
    int frames;
  };
  const std::vector<Case> cases = {
      // B's start switches while C, enabled in the same frame, still waits in the same pass.
      {"from a start",
       [](SceneSwitchTest& t) {
         GameObject* late = t.engine->createObject("Late");
         late->addComponent<Switcher>()->scene = "New";
         late->getComponent<Switcher>()->when = "start";
         t.probe("C").setEnabled(true);
         t.create("Fresh");
       },
       1},
      {"from an update, with updates of the old scene still to come",
       [](SceneSwitchTest& t) { t.component<Switcher>("S").when = "update"; }, 1},
      {"from a message, with another answer still to come",
       [](SceneSwitchTest& t) { t.engine->sendMessage(t.object("S"), "GoNow"); }, 0},
      {"from a timed call, with another call due in the same pass",
       [](SceneSwitchTest& t) {
         t.component<Switcher>("S").invoke("GoNow", 0);
         t.probe("Z").invoke("Hit", 0);
       },
       1},
      {"from a routine, with another routine due in the same pass",
       [](SceneSwitchTest& t) {
         t.component<Switcher>("S").startRoutine("GoLater");
         t.probe("Z").startRoutine("Wait");
       },
       2},
      {"from a destruction",
       [](SceneSwitchTest& t) {
         t.component<Switcher>("S").when = "destroy";
         t.engine->destroy(&t.object("S"));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const size_t mark = journal.calls.size();
    c.arrange(*this);
    engine->runFrames(c.frames);
    engine->runFrames(2);
    EXPECT_EQ(lifecycleFaults(journal.calls), Calls{});
    const Calls calls(journal.calls.begin() + mark, journal.calls.end());
    EXPECT_EQ(engine->scenes().activeName(), "New");
    for (const char* old : {"A", "Z", "Spare", "S1", "S2"}) EXPECT_EQ(count(calls, std::string(old) + ".onDestroy"), 1) << old;
    EXPECT_EQ(count(calls, "N.awake"), 1);
    EXPECT_EQ(count(calls, "N.start"), 1);
    EXPECT_EQ(engine->world().find("A"), nullptr);
  }
}

}  // namespace
