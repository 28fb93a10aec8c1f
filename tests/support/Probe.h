#pragma once
// A component that writes every lifecycle call it receives into a shared journal, for
// callback-order tests.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace testing_support {

struct Journal {
  std::vector<std::string> calls;
  void add(const std::string& who, const std::string& what) { calls.push_back(who + "." + what); }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class Probe : public platform::Component {
 public:
  Journal* journal = nullptr;
  // Where probes without a journal of their own write, so that probes built from scene
  // files are heard from their awake on.
  static inline Journal* sharedJournal = nullptr;
  std::string label;
  int hits = 0;
  float lastValue = 0;

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void onDisable() override { note("onDisable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void onDestroy() override { note("onDestroy"); }

  void Hit() {
    ++hits;
    note("Hit");
  }
  void HitWith(float v) {
    lastValue = v;
    note("HitWith");
  }
  platform::Routine Wait() {
    co_await platform::NextFrame();
    note("resumed");
  }

  static void describe(platform::TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label).field("hits", &Probe::hits).op("Hit", &Probe::Hit).op("HitWith", &Probe::HitWith);
    t.routine("Wait", &Probe::Wait);
  }

 private:
  void note(const std::string& what) {
    if (Journal* j = journal ? journal : sharedJournal) j->add(label.empty() ? gameObject().name() : label, what);
  }
};

}  // namespace testing_support
