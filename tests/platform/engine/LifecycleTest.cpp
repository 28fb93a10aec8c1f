/*
 * Drives components through an engine frame by frame and compares the journal of their callbacks
 * with the expected order. Fixture stages an object, connects its probe to the journal and only
 * then commits it, so that even the calls made on waking are recorded. Taking the journal also
 * empties it, so each check sees what happened since the last one. Besides callback order the
 * tests cover handles, lookups by name, tag and type, and destruction that is delayed, immediate
 * or asked for by the component itself.
 */
#include <gtest/gtest.h>

#include "support/Probe.h"

using namespace platform;
using testing_support::Journal;
using testing_support::Probe;
using Calls = std::vector<std::string>;

namespace {

// An engine with probes whose journal is attached before they wake.
struct Fixture {
  Journal journal;  // outlives the engine: probes write to it as they are destroyed
  Engine engine;
  Fixture() {
    engine.types().add<Probe>("Probe");
    engine.time().fixedDeltaTime = 1;  // fixed steps out of the way unless a test wants them
  }
  Probe* attach(GameObject& o) {
    // The cast relies on "Probe" being registered for the type Probe, as the constructor does;
    // find() must succeed because its result is dereferenced.
    auto* p = static_cast<Probe*>(engine.world().attach(o, engine.types().create(*engine.types().find("Probe"))));
    p->journal = &journal;
    return p;
  }
  Probe* spawn(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    // Until commit() the object is only staged, so its active state and its probe are settled
    // before awake or onEnable can run.
    GameObject* o = engine.world().createStaged(name, parent);
    o->setActive(active);
    Probe* p = attach(*o);
    engine.world().commit(*o);
    return p;
  }
};

TEST(Lifecycle, CallbacksRunInTheDocumentedOrder) {
  Fixture f;
  f.engine.time().fixedDeltaTime = 1.0f / 60;  // one fixed step per frame at 60 fps
  f.spawn("A");
  EXPECT_EQ(f.journal.take(), (Calls{"A.awake", "A.onEnable"}));
  f.engine.frame();
  // start belongs to the first frame, not to commit(), and comes before even the first
  // fixedUpdate.
  EXPECT_EQ(f.journal.take(), (Calls{"A.start", "A.fixedUpdate", "A.update", "A.lateUpdate"}));
  f.engine.frame();
  EXPECT_EQ(f.journal.take(), (Calls{"A.fixedUpdate", "A.update", "A.lateUpdate"}));
}

TEST(Lifecycle, ActivationRules) {
  struct Case {
    const char* name;
    std::function<void(Engine&, Probe&)> act;
    Calls expected;
  };
  const std::vector<Case> cases = {
      {"deactivating the object", [](Engine&, Probe& p) { p.gameObject().setActive(false); }, {"P.onDisable"}},
      {"disabling the component", [](Engine&, Probe& p) { p.setEnabled(false); }, {"P.onDisable"}},
      {"a disabled component is not updated",
       [](Engine& e, Probe& p) {
         p.setEnabled(false);
         e.frame();
       },
       {"P.onDisable"}},
      {"destroying runs the callbacks at the end of the frame",
       [](Engine& e, Probe& p) {
         // The frame that carries out the destruction gives P no update, so only onDisable and
         // onDestroy are left in the journal.
         e.destroy(&p.gameObject());
         e.frame();
       },
       {"P.onDisable", "P.onDestroy"}},
      {"reactivating neither wakes nor starts again",
       [](Engine& e, Probe& p) {
         p.gameObject().setActive(false);
         p.gameObject().setActive(true);
         e.frame();
       },
       {"P.onDisable", "P.onEnable", "P.update", "P.lateUpdate"}},
      {"deactivating the parent reaches the child",
       [](Engine& e, Probe& p) { p.transform().parent()->gameObject().setActive(false); },
       {"P.onDisable"}},
  };
  // Each case has its own fixture, and P has run a frame and had its journal emptied before the
  // action, so the expected lists leave out awake, onEnable and start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    GameObject* parent = f.engine.createObject("Parent");
    Probe* p = f.spawn("P", parent);
    f.engine.frame();
    f.journal.take();
    c.act(f.engine, *p);
    EXPECT_EQ(f.journal.take(), c.expected);
  }
}

TEST(Lifecycle, ObjectActivatedMidLevelStartsBeforeItsFirstUpdate) {
  Fixture f;
  Probe* late = f.spawn("Late", nullptr, /*active=*/false);
  f.engine.runFrames(3);
  EXPECT_TRUE(f.journal.take().empty()) << "an inactive object is not even woken";
  late->gameObject().setActive(true);
  // Waking happens inside setActive(), before any frame runs; start waits for the next frame.
  EXPECT_EQ(f.journal.take(), (Calls{"Late.awake", "Late.onEnable"}));
  f.engine.frame();
  EXPECT_EQ(f.journal.take(), (Calls{"Late.start", "Late.update", "Late.lateUpdate"}));
}

TEST(Lifecycle, DelayedDestroyAndHandles) {
  Fixture f;
  Probe* p = f.spawn("Doomed");
  Ref<GameObject> object = &p->gameObject();
  Ref<Probe> component = p;
  f.engine.destroy(&p->gameObject(), 0.5f);
  // At 60 frames a second this is about 27 frames, short of the 30 that the delay lasts; the 0.1
  // seconds below bring the total to about 33.
  f.engine.runSeconds(0.45);
  EXPECT_TRUE(object) << "a delayed destroy leaves the object alone until the delay has passed";
  f.engine.runSeconds(0.1);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_EQ(f.engine.world().find("Doomed"), nullptr);

  // An immediate destroy empties handles at once, before the end of the frame.
  Probe* q = f.spawn("Now");
  Ref<Probe> qr = q;
  f.engine.destroy(&q->gameObject());
  EXPECT_FALSE(qr);
  EXPECT_EQ(f.engine.world().find("Now"), nullptr);
}

TEST(Lifecycle, FindingSeesActiveObjectsOnly) {
  Fixture f;
  GameObject* a = f.engine.createObject("Crate");
  a->setTag("Loot");
  GameObject* b = f.engine.createObject("Crate");
  b->setTag("Loot");
  GameObject* child = f.engine.createObject("Lid", b);
  f.spawn("Watcher");
  b->setActive(false);
  // Both crates match by name and by tag, but b is inactive, so a is the only one to be found.
  EXPECT_EQ(f.engine.world().find("Crate"), a);
  EXPECT_EQ(f.engine.world().findGameObjectsWithTag("Loot").size(), 1u);
  EXPECT_EQ(f.engine.world().find("Crate/Lid"), nullptr) << "inactive under an inactive parent";
  EXPECT_EQ(b->transform().find("Lid"), &child->transform()) << "children by name see inactive ones";
  // Only Watcher carries a Probe, so switching it off below must leave the search by type with
  // nothing.
  EXPECT_NE(f.engine.world().findObjectOfType<Probe>(), nullptr);
  f.engine.world().find("Watcher")->setActive(false);
  EXPECT_EQ(f.engine.world().findObjectOfType<Probe>(), nullptr);
}

TEST(Lifecycle, ComponentCanDestroyItselfDuringUpdate) {
  struct SelfDestruct : Component {
    int updates = 0;
    void update() override {
      ++updates;
      // This runs inside the component's own update, so its memory has to outlive the call; the
      // object itself is gone by the end of the run.
      engine().destroy(&gameObject());
    }
  };
  Engine engine;
  auto* s = engine.createObject("S")->addComponent<SelfDestruct>();
  Ref<SelfDestruct> ref = s;
  engine.runFrames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.world().objectCount(), 0u);
}

}  // namespace

namespace {

TEST(Lifecycle, AnObjectSwitchedOnAndUnloadedInOneFrameNeverStarts) {
  Fixture f;
  Probe* p = f.spawn("Panel", nullptr, false);
  f.engine.frame();
  f.journal.take();
  p->gameObject().setActive(true);  // queued for its start
  // Activation has put Panel in line for its start, so unloading must take it out again, or the
  // next frame would call start on a component whose scene has gone.
  f.engine.world().unloadScene();   // the scene goes before the frame's starts
  f.engine.frame();
  const Calls calls = f.journal.take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Panel.start"), 0);
  // setActive() had already woken the probe, so its onDestroy is still due although start never
  // came.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Panel.onDestroy"), calls.end());
}

}  // namespace
