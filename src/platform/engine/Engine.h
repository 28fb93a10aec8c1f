#pragma once
// The engine: owns the world of objects, the clocks, the registry of component types, the
// scheduler, the scenes and the services that backends provide, and runs the frame:
//
//   pending scene load; input and UI (subsystems); fixed steps (fixedUpdate, then the
//   subsystems' fixed step: physics and its callbacks); starts; update; due calls by name
//   and routines; late update; sync (animation, audio); render; end of frame (destruction,
//   background-load activation).
//
// There is no global engine: two engines can live side by side in one test.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/EventStream.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Subsystem.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/World.h"

namespace platform {

// A headless run asked for more frames or virtual seconds than a run may have.
struct RunLimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct EngineConfig {
  std::string assetDirectory;  // holds scenes/ and prefabs/
  double fps = 60;             // frame rate of the virtual clock
  bool virtualClock = true;
  uint32_t seed = 1;
  bool echoLog = false;
  // Build a scene's deferred content with the scene, not when it is first switched on
  // (validation looks at all of it).
  bool buildDeferred = false;
  // The budget of a run on the virtual clock (RunLimits.h by default).
  double maxRunFrames = 0;
  double maxRunSeconds = 0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  TypeRegistry& types() { return types_; }
  World& world() { return *world_; }
  Scheduler& scheduler() { return *scheduler_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  EventStream& events() { return events_; }
  Random& random() { return random_; }
  PrefabLibrary& prefabs() { return *prefabs_; }
  SceneManager& scenes() { return *scenes_; }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

  // Services offered by backends and the game, found by type. Not owned.
  // Code asks for them many times a frame: each type has its own slot.
  template <class S>
  void provide(S* service) {
    const size_t slot = serviceSlot<S>();
    if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
    services_[slot] = service;
  }
  template <class S>
  S* service() const {
    const size_t slot = serviceSlot<S>();
    return slot < services_.size() ? static_cast<S*>(services_[slot]) : nullptr;
  }
  void addSubsystem(Subsystem* s) { subsystems_.push_back(s); }
  void removeSubsystem(Subsystem* s);

  // Runs one frame; the real time it covers comes from the clock. On the virtual clock a
  // run has one budget of frames and seconds (RunLimits.h) for all its frames together: a
  // frame past it throws RunLimitError.
  void frame();
  // Both refuse a request that would pass the run's budget before running any of it.
  void runFrames(int n);
  // Frames until `seconds` of real (unscaled) time have passed.
  void runSeconds(double seconds);

  // Objects.
  GameObject* createObject(std::string name, GameObject* parent = nullptr) {
    return world_->createObject(std::move(name), parent);
  }
  GameObject* instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  void destroy(GameObject* object, float delay = 0) {
    if (object) world_->destroy(*object, delay);
  }
  void destroy(Component* component, float delay = 0) {
    if (component) world_->destroy(*component, delay);
  }

  // Messages by operation name: every component of the object with that operation is called.
  // Returns whether any answered.
  bool sendMessage(GameObject& target, const std::string& operation, const nlohmann::json& arg = nullptr);

  // Scenes.
  void unloadScene();
  void sceneStarted(int index) { startedScene_ = index; }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void advanceTime();
  // Throws RunLimitError when `frames` more frames covering `seconds` would pass the budget.
  void checkBudget(double frames, double seconds) const;
  double framesRun_ = 0;
  void fixedSteps();

  EngineConfig config_;
  Time time_;
  Log log_;
  EventStream events_{time_};
  Random random_;
  TypeRegistry types_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<World> world_;
  std::unique_ptr<PrefabLibrary> prefabs_;
  std::unique_ptr<SceneManager> scenes_;
  static size_t nextServiceSlot();
  template <class S>
  static size_t serviceSlot() {
    static const size_t slot = nextServiceSlot();
    return slot;
  }
  std::vector<void*> services_;  // by serviceSlot, each an S* of its slot's type
  std::vector<Subsystem*> subsystems_;
  double fixedAccumulator_ = 0;
  int startedScene_ = -1;
  bool quitRequested_ = false;
};

}  // namespace platform
