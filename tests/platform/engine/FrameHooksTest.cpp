// The per-frame passes call only components whose type has the hook, and still in creation
// order across every kind of component.
#include <gtest/gtest.h>

#include "support/Probe.h"

using namespace platform;
using testing_support::Journal;
using Calls = std::vector<std::string>;

namespace {

Journal journal;

// Entries carry the object's name, not the component's, so two components on one object write the
// same text.
struct Noted : Component {
  void note(const char* what) { journal.add(gameObject().name(), what); }
};
struct Still : Noted {};
struct Updates : Noted {
  void update() override { note("update"); }
};
struct LateOnly : Noted {
  void lateUpdate() override { note("lateUpdate"); }
};
struct FromItsBase : Updates {};  // inherits its base's update
struct Hidden : Noted {
 private:
  // Being private does not stop it from overriding the base's virtual, so the hook must be
  // detected and called all the same.
  void fixedUpdate() override { note("fixedUpdate"); }
};
// No test adds this type to engine.types(), so the world has to call it without knowing which
// hooks it has.
struct Unregistered : Noted {
  void update() override { note("update"); }
  void fixedUpdate() override { note("fixedUpdate"); }
};

TEST(FrameHooks, AreReadFromEachTypeAndItsBases) {
  struct Case {
    const char* type;
    std::uint8_t hooks, expected;
  };
  const Case cases[] = {
      {"Component", frameHooksOf<Component>(), 0},
      {"Still", frameHooksOf<Still>(), 0},
      {"Updates", frameHooksOf<Updates>(), kUpdateHook},
      {"LateOnly", frameHooksOf<LateOnly>(), kLateUpdateHook},
      {"FromItsBase", frameHooksOf<FromItsBase>(), kUpdateHook},
      {"Hidden (private override)", frameHooksOf<Hidden>(), kFixedUpdateHook},
      {"Probe", frameHooksOf<testing_support::Probe>(), kAllFrameHooks},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.type;
}

TEST(FrameHooks, EveryWayOfAddingAComponentKeepsCreationOrder) {
  // The journal is shared by the tests here, so entries left by an earlier one are dropped first.
  journal.take();
  Engine engine;
  engine.time().fixedDeltaTime = 1.0f / 60;  // one fixed step a frame
  engine.types().add<Updates>("Updates");
  engine.types().add<FromItsBase, Updates>("FromItsBase");
  engine.types().add<Hidden>("Hidden");
  World& world = engine.world();
  GameObject* a = world.createObject("A");
  a->addComponent<Still>();
  a->addComponent<LateOnly>();
  GameObject* b = world.createObject("B");
  world.attach(*b, engine.types().create(*engine.types().find("FromItsBase")));  // as a scene file does
  GameObject* c = world.createObject("C");
  world.attach(*c, std::make_unique<Unregistered>());  // its type found by nobody: every hook
  GameObject* d = world.createObject("D");
  world.attach(*d, std::make_unique<Hidden>());  // its type found in the registry at attach
  a->addComponent<Updates>();
  engine.frame();
  // Order within a pass is that of attaching, not of the objects: A was created first, but its
  // Updates was added last, so A.update follows B and C.
  EXPECT_EQ(journal.take(), (Calls{"C.fixedUpdate", "D.fixedUpdate", "B.update", "C.update", "A.update", "A.lateUpdate"}));

  // Switched off, destroyed and added again: the lists follow.
  b->setActive(false);
  engine.destroy(c);
  engine.frame();
  EXPECT_EQ(journal.take(), (Calls{"D.fixedUpdate", "A.update", "A.lateUpdate"}));
  b->setActive(true);
  d->addComponent<Updates>();
  engine.frame();
  // B returns to its old place ahead of A, while D's new Updates goes to the end of the update
  // pass.
  EXPECT_EQ(journal.take(), (Calls{"D.fixedUpdate", "B.update", "A.update", "D.update", "A.lateUpdate"}));
}

TEST(FrameHooks, AComponentAddedDuringAPassWaitsForItsStart) {
  journal.take();
  struct Spawner : Noted {
    void update() override {
      note("update");
      // The check on spawned limits this to one new component; without it each frame would add
      // another.
      if (!spawned) spawned = gameObject().addComponent<Updates>();
    }
    Updates* spawned = nullptr;
  };
  Engine engine;
  engine.time().fixedDeltaTime = 1;
  engine.world().createObject("S")->addComponent<Spawner>();
  engine.frame();
  EXPECT_EQ(journal.take(), (Calls{"S.update"}));
  engine.frame();
  // One entry comes from Spawner and one from the Updates it added in the frame before, both under
  // the name S.
  EXPECT_EQ(journal.take(), (Calls{"S.update", "S.update"}));
}

}  // namespace
