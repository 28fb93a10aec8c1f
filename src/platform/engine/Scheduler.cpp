/*
 * Runs coroutines and delayed operation calls on behalf of components. Starting a routine runs it
 * at once up to its first wait; after that runDue resumes it when the wait is over. Routines and
 * calls share the counter seq_, which gives one common order within a pass. Stopping and
 * cancelling only mark entries, and sweep removes them later, when no routine or pass is on the
 * stack.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace platform {

Scheduler::~Scheduler() {
  // A stopped or finished task has already given up its coroutine frame, so its root is empty and
  // is skipped.
  for (Task* t : tasks_) {
    if (t->root) t->root.destroy();
    delete t;
  }
}

double Scheduler::gameTime() const { return engine_.time().time; }
double Scheduler::realTime() const { return engine_.time().realtimeSinceStartup; }
long long Scheduler::frame() const { return engine_.time().frameCount; }

// Takes a new number at each suspension, so routines due in the same pass resume in the order in
// which they last suspended.
void Scheduler::suspended() {
  if (current_) current_->seq = ++seq_;
}

// top is the innermost routine, the one to resume and whose wait counts; root stays the outermost,
// which owns the whole chain. leaveChild moves top back to the parent.
void Scheduler::enterChild(Routine::Handle child) {
  if (current_) current_->top = child;
}

void Scheduler::leaveChild(Routine::Handle parent) {
  if (current_) current_->top = parent;
}

// The routine may already have finished when this returns. An inactive or destroyed owner gets a
// warning, and the routine never runs.
void Scheduler::start(Component& owner, Routine routine, std::string name) {
  if (!routine) return;
  if (!owner.gameObject().activeInHierarchy() || owner.destroyed()) {
    engine_.log().warn("routine \"" + name + "\" could not start: " + owner.gameObject().name() +
                       " is inactive");
    return;
  }
  auto* task = new Task{&owner, std::move(name), routine.release(), {}};
  task->top = task->root;
  task->root.promise().scheduler = this;
  tasks_.push_back(task);
  resume(*task);
}

void Scheduler::resume(Task& task) {
  // A routine can start another, which nests resume calls; the outer task is put back so that
  // later suspensions are credited to the right one.
  Task* outer = current_;
  current_ = &task;
  task.running = true;
  task.top.resume();
  task.running = false;
  current_ = outer;
  if (task.root.done()) {
    if (auto e = task.root.promise().error) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        engine_.log().warn("routine \"" + task.name + "\" failed: " + ex.what());
      } catch (...) {
        engine_.log().warn("routine \"" + task.name + "\" failed");
      }
    }
    task.finished = true;
  }
  // This must follow the reset of running, because stopTask only sets a flag on a running task. It
  // is where a routine that stopped itself loses its frame.
  if (task.stopRequested || task.finished) stopTask(task);
}

// Destroying a coroutine that is still executing is undefined behaviour, hence the delay.
// Destroying root is what releases the frame; top is just cleared.
void Scheduler::stopTask(Task& task) {
  if (task.running) {
    task.stopRequested = true;  // it stopped itself; its frame goes once it suspends
    return;
  }
  if (task.root) task.root.destroy();
  task.root = {};
  task.top = {};
  task.finished = true;
}

void Scheduler::stopRoutine(Component& owner, const std::string& name) {
  for (Task* t : tasks_)
    if (t->owner == &owner && t->name == name && !t->finished) stopTask(*t);
  sweep();
}

void Scheduler::stopAllRoutines(Component& owner) {
  for (Task* t : tasks_)
    if (t->owner == &owner && !t->finished) stopTask(*t);
  sweep();
}

bool Scheduler::isRunning(const Component& owner, const std::string& name) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const Task* t) {
    return t->owner == &owner && t->name == name && !t->finished;
  });
}

size_t Scheduler::routineCount() const {
  return std::count_if(tasks_.begin(), tasks_.end(), [](const Task* t) { return !t->finished; });
}

// A negative delay counts as zero. Even then the operation does not run inside this call but in a
// pass of runDue.
void Scheduler::invoke(Component& owner, const std::string& operation, double delay,
                       double repeatRate) {
  calls_.push_back({&owner, operation, gameTime() + std::max(0.0, delay), repeatRate, ++seq_});
}

void Scheduler::cancelInvoke(Component& owner, const std::string* operation) {
  for (Call& c : calls_)
    if (c.owner == &owner && (!operation || c.operation == *operation)) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string* operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == &owner && (!operation || c.operation == *operation);
  });
}

void Scheduler::forget(Component& owner) {
  for (Task* t : tasks_)
    if (t->owner == &owner && !t->finished) stopTask(*t);
  for (Call& c : calls_)
    if (c.owner == &owner) c.cancelled = true;
  sweep();
}

// Looks at the innermost routine's wait. The 1e-9 tolerance keeps rounding in summed times from
// costing a frame, and the strict comparison for Frame means a wait recorded in frame 10 ends in
// frame 11 at the earliest.
bool Scheduler::due(const Task& t) const {
  const Wait& w = t.top.promise().wait;
  switch (w.kind) {
    case Wait::Kind::GameTime: return gameTime() + 1e-9 >= w.until;
    case Wait::Kind::RealTime: return realTime() + 1e-9 >= w.until;
    case Wait::Kind::Frame: return frame() > w.frame;
    case Wait::Kind::Predicate: return w.predicate();
    case Wait::Kind::None: return true;
    case Wait::Kind::Child: return false;  // the child is the top while it runs
  }
  return false;
}

void Scheduler::runDue() {
  // Decide what is due first, then run it in scheduling order; whatever this pass schedules
  // waits for the next frame.
  struct Item {
    uint64_t seq;
    Task* task;
    size_t call;
  };
  std::vector<Item> items;
  const size_t taskCount = tasks_.size();
  for (size_t i = 0; i < taskCount; ++i) {
    Task* t = tasks_[i];
    if (!t->finished && !t->owner->destroyed() && due(*t)) items.push_back({t->seq, t, 0});
  }
  const double now = gameTime();
  for (size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && now + 1e-9 >= calls_[i].due) items.push_back({calls_[i].seq, nullptr, i});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
  // Holds off sweep, so the Task pointers and call indexes in items stay valid while user code
  // stops routines or cancels calls.
  ++busy_;
  World::Pass pass(engine_.world());

  for (const Item& item : items) {
    if (item.task) {
      Task& t = *item.task;
      // Checked again, since an earlier item in this pass may have stopped the routine or
      // destroyed its owner.
      if (!t.finished && !t.owner->destroyed()) resume(t);
      continue;
    }
    // A copy, because the operation may call invoke and make calls_ reallocate.
    Call call = calls_[item.call];
    if (calls_[item.call].cancelled || call.owner->destroyed()) continue;
    if (call.rate > 0) {
      // Counts from the planned time, not from now, so lateness does not add up: due at 1.0 with
      // rate 0.5 and run at 1.1, it is next due at 1.5. A call several periods behind runs once
      // per pass until it catches up.
      calls_[item.call].due += call.rate;
      calls_[item.call].seq = ++seq_;
    } else {
      // Marked before the operation runs, so isInvoking no longer counts this call and the
      // operation can schedule itself anew.
      calls_[item.call].cancelled = true;
    }
    const OperationInfo* op = call.owner->type() ? call.owner->type()->findOperation(call.operation) : nullptr;
    if (!op) {
      engine_.log().warn("invoke: " + call.owner->typeName() + " has no operation \"" +
                         call.operation + "\"");
      continue;
    }
    if (engine_.events().wants("invoke")) {
      engine_.events().emit("invoke", {{"object", call.owner->gameObject().name()},
                                       {"operation", call.operation}});
    }
    op->call(*call.owner, nlohmann::json());
  }
  --busy_;
  sweep();
}

// Finished tasks can linger until a sweep gets through, which is why the queries above test
// finished and cancelled.
void Scheduler::sweep() {
  if (current_ || busy_) return;  // never while a routine or a pass is on the stack
  std::erase_if(tasks_, [](Task* t) {
    if (!t->finished || t->running) return false;
    delete t;
    return true;
  });
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace platform
