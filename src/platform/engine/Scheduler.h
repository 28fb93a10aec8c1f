#pragma once
// Routines and calls by name after a delay. Both wait on the engine's clocks and run after
// the update phase, in the order they were scheduled (each wait takes a sequence number).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

namespace platform {

class Component;
class Engine;

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait.
  void start(Component& owner, Routine routine, std::string name);
  void stopRoutine(Component& owner, const std::string& name);
  void stopAllRoutines(Component& owner);
  bool isRunning(const Component& owner, const std::string& name) const;
  size_t routineCount() const;

  void invoke(Component& owner, const std::string& operation, double delay, double repeatRate);
  void cancelInvoke(Component& owner, const std::string* operation);  // nullptr: all
  bool isInvoking(const Component& owner, const std::string* operation) const;

  // Drops everything the component scheduled (it is being destroyed).
  void forget(Component& owner);
  // Resumes due routines and runs due calls.
  void runDue();

  // Used by the awaitables.
  double gameTime() const;
  double realTime() const;
  long long frame() const;
  void suspended();  // the running routine has just recorded a new wait
  void enterChild(Routine::Handle child);
  void leaveChild(Routine::Handle parent);

 private:
  struct Task {
    Component* owner;
    std::string name;
    Routine::Handle root;
    Routine::Handle top;
    uint64_t seq = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
  };
  struct Call {
    Component* owner;
    std::string operation;
    double due;
    double rate;
    uint64_t seq;
    bool cancelled = false;
  };

  void resume(Task& task);
  bool due(const Task& task) const;
  void stopTask(Task& task);
  void sweep();

  Engine& engine_;
  std::vector<Task*> tasks_;
  std::vector<Call> calls_;
  Task* current_ = nullptr;
  uint64_t seq_ = 0;
  int busy_ = 0;
};

}  // namespace platform
