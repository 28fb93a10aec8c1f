/*
 * Steps an engine through time and checks what delayed calls, coroutines and messages by name have
 * done by then. Sequencer appends a line to its trace at each stage of a routine or call, and the
 * tests compare that trace after a chosen number of real seconds or frames. Several tests change
 * the engine's time scale, so that game time and real time run apart. The message test looks at
 * two Probe components and at the recorded engine events instead.
 */
#include <gtest/gtest.h>

#include "support/Probe.h"

using namespace platform;
using testing_support::Journal;
using testing_support::Probe;

namespace {

// Marks a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

class Sequencer : public Component {
 public:
  std::vector<std::string> trace;
  bool frameDestroyed = false;
  bool ready = false;

  Routine Timed() {
    // The guard lives in the coroutine frame, so the flag turns true both when the routine runs to
    // its end and when it is destroyed while it waits.
    FrameGuard guard{&frameDestroyed};
    trace.push_back("begin@" + stamp());
    co_await Seconds(1);
    trace.push_back("game@" + stamp());
    co_await RealSeconds(1);
    trace.push_back("real@" + stamp());
    co_await NextFrame();
    trace.push_back("frame");
    // The predicate reads a member through this, so the component has to outlive the waiting
    // routine.
    co_await Until([this] { return ready; });
    trace.push_back("ready");
  }
  Routine Child() {
    trace.push_back("child in");
    co_await Seconds(0.5);
    trace.push_back("child out");
  }
  Routine Parent() {
    trace.push_back("parent in");
    // Child runs up to its own wait as part of this statement; Parent goes on once Child has
    // ended.
    co_await Child();
    trace.push_back("parent out");
  }
  void Ping() { trace.push_back("ping@" + stamp()); }

  static void describe(TypeBuilder<Sequencer>& t) {
    t.op("Ping", &Sequencer::Ping).routine("Timed", &Sequencer::Timed).routine("Parent", &Sequencer::Parent);
  }

 private:
  // Game time with two decimals. The tests compare the text before the @ or just count entries, so
  // the exact frame time does not matter.
  std::string stamp() const {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", engine().time().time);
    return b;
  }
};

struct SchedulerTest : ::testing::Test {
  Journal journal;  // outlives the engine: probes write to it as they are destroyed
  Engine engine;
  Sequencer* seq = nullptr;
  // The types are registered before the object is made, and one frame runs so that each test
  // starts with a component that has already been through a frame.
  void SetUp() override {
    engine.types().add<Sequencer>("Sequencer");
    engine.types().add<Probe>("Probe");
    seq = engine.createObject("S")->addComponent<Sequencer>();
    engine.frame();
  }
};

TEST_F(SchedulerTest, InvokeFollowsScaledTime) {
  struct Case {
    float scale;
    double realSeconds;
    bool ran;
  };
  for (Case c : {Case{1, 1.01, true}, Case{0.5, 1.9, false}, Case{0.5, 2.1, true}, Case{0, 10, false}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " after " << c.realSeconds << " s");
    seq->trace.clear();
    // A case whose call did not run leaves it pending, and it would otherwise fire in the next
    // case.
    seq->cancelInvoke();
    engine.time().timeScale = c.scale;
    seq->invoke("Ping", 1);
    EXPECT_TRUE(seq->isInvoking("Ping"));
    engine.runSeconds(c.realSeconds);
    EXPECT_EQ(seq->trace.size(), c.ran ? 1u : 0u);
    EXPECT_EQ(seq->isInvoking("Ping"), !c.ran);
  }
}

TEST_F(SchedulerTest, CancelAndRepeat) {
  seq->invoke("Ping", 0.5);
  seq->cancelInvoke("Ping");
  engine.runSeconds(1);
  EXPECT_TRUE(seq->trace.empty());
  // Due at 0.25, 0.5, 0.75 and 1.0 s, which makes four calls within 1.01 s.
  seq->invokeRepeating("Ping", 0.25, 0.25);
  engine.runSeconds(1.01);
  EXPECT_EQ(seq->trace.size(), 4u);
  seq->cancelInvoke();
  EXPECT_FALSE(seq->isInvoking());
}

TEST_F(SchedulerTest, RoutineWaitsOnEachClock) {
  engine.time().timeScale = 0.5f;
  seq->startRoutine("Timed");
  ASSERT_EQ(seq->trace.size(), 1u) << "starting runs to the first wait";
  engine.runSeconds(2.05);  // 1 s of game time at half speed
  ASSERT_EQ(seq->trace.size(), 2u);
  engine.time().timeScale = 0;  // real-time waits ignore the time scale
  // The real-time wait began about 0.05 s before this, so 0.85 s have passed after this run and
  // 1.15 s after the next. The next one also covers the single-frame wait, which adds two entries.
  engine.runSeconds(0.8);
  ASSERT_EQ(seq->trace.size(), 2u) << "game time stands still, real time has not passed yet";
  engine.runSeconds(0.3);
  ASSERT_EQ(seq->trace.size(), 4u);
  EXPECT_EQ(seq->trace[2].substr(0, 5), "real@");
  EXPECT_EQ(seq->trace[3], "frame");
  engine.runFrames(5);
  EXPECT_EQ(seq->trace.size(), 4u) << "the predicate holds it";
  seq->ready = true;
  engine.frame();
  EXPECT_EQ(seq->trace.back(), "ready");
  EXPECT_TRUE(seq->frameDestroyed) << "a finished routine frees its frame";
  EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, StoppingDestroysTheFrameAtOnce) {
  for (auto stop : std::vector<std::function<void()>>{
           [&] { seq->stopRoutine("Timed"); }, [&] { seq->stopAllRoutines(); },
           [&] { seq->gameObject().setActive(false); }}) {
    // The last way of stopping leaves the object inactive, so each round switches it on first and
    // the order of the list does not matter.
    seq->gameObject().setActive(true);
    seq->frameDestroyed = false;
    seq->startRoutine("Timed");
    engine.frame();
    EXPECT_FALSE(seq->frameDestroyed);
    stop();
    EXPECT_TRUE(seq->frameDestroyed);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
  }
}

TEST_F(SchedulerTest, AwaitingAChildRoutine) {
  seq->startRoutine("Parent");
  EXPECT_EQ(seq->trace, (std::vector<std::string>{"parent in", "child in"}));
  engine.runSeconds(0.55);
  EXPECT_EQ(seq->trace, (std::vector<std::string>{"parent in", "child in", "child out", "parent out"}));
}

TEST_F(SchedulerTest, RoutinesAndCallsRunInSchedulingOrder) {
  seq->invoke("Ping", 0);
  seq->startRoutine("Parent");  // waits 0.5 s inside its child
  // Drops "parent in" and "child in", which were written during startRoutine(). The call with zero
  // delay has not run yet at this point, so its ping still counts among the three entries.
  seq->trace.clear();
  engine.runSeconds(0.55);
  ASSERT_EQ(seq->trace.size(), 3u);
  EXPECT_EQ(seq->trace[0].substr(0, 4), "ping");
  EXPECT_EQ(seq->trace[1], "child out");
}

TEST_F(SchedulerTest, MessagesByName) {
  GameObject* target = engine.createObject("Target");
  auto* a = target->addComponent<Probe>();
  auto* b = target->addComponent<Probe>();
  a->journal = b->journal = &journal;
  a->label = "a";
  b->label = "b";
  engine.events().record(true);

  EXPECT_TRUE(engine.sendMessage(*target, "Hit"));
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(b->hits, 1) << "every component with the operation answers";
  EXPECT_TRUE(engine.sendMessage(*target, "HitWith", 2.5f));
  EXPECT_FLOAT_EQ(a->lastValue, 2.5f);
  // The return value tells whether a component answered. An unanswered message is still recorded,
  // which is why three events are expected below.
  EXPECT_FALSE(engine.sendMessage(*engine.createObject("Deaf"), "Hit")) << "nothing answers: nothing happens";

  auto msgs = engine.events().ofType("message");
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0]["target"], "Target");
  EXPECT_FALSE(msgs[0].contains("arg"));
  EXPECT_EQ(msgs[1]["arg"], 2.5);
  EXPECT_EQ(msgs[2]["answered"], false);
}

}  // namespace
