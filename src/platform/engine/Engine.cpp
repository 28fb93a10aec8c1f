/*
 * Builds the engine's parts, then turns clock ticks into frames. The frame loop drives everything:
 * a tick becomes scaled and unscaled time, the accumulator turns scaled time into fixed steps, and
 * the world, scheduler and subsystems then run in a set order on the same time state. On a virtual
 * clock each frame is first charged against the run's budget. Prefab creation and messages by name
 * can be asked for from outside the loop.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/engine/RunLimits.h"
#include "platform/engine/SceneBuilder.h"

namespace platform {

// The counter is shared by all engines in the process, so a service type has the same slot number
// in each, while the pointers stay per engine.
size_t Engine::nextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  // Zero or a negative limit means the default, not unlimited.
  if (config_.maxRunFrames <= 0) config_.maxRunFrames = limits::kMaxRunFrames;
  if (config_.maxRunSeconds <= 0) config_.maxRunSeconds = limits::kMaxRunSeconds;
  if (config_.virtualClock)
    clock_ = std::make_unique<VirtualClock>(config_.fps);
  else
    clock_ = std::make_unique<SteadyClock>();
  log_.setEcho(config_.echoLog);
  log_.addListener([this](const std::string& line) {
    // Asking first avoids building the JSON when nobody wants log events.
    if (events_.wants("log")) events_.emit("log", {{"text", line}});
  });
  scheduler_ = std::make_unique<Scheduler>(*this);
  world_ = std::make_unique<World>(*this);
  prefabs_ = std::make_unique<PrefabLibrary>(config_.assetDirectory + "/prefabs");
  scenes_ = std::make_unique<SceneManager>(*this, config_.assetDirectory + "/scenes");
}

Engine::~Engine() {
  // Every object goes with its callbacks, so game statics that point at them are cleared.
  world_->destroyAll();
  // Released only after destroyAll, since destruction callbacks may still reach the scenes, world
  // and scheduler through this engine.
  scenes_.reset();
  world_.reset();
  scheduler_.reset();
}

void Engine::removeSubsystem(Subsystem* s) { std::erase(subsystems_, s); }

// The cap comes before the scale and leaves unscaled time alone: with a maximum of 0.1 and a
// timeScale of 0.5, a 0.25 s tick gives an unscaledDeltaTime of 0.25 and a deltaTime of 0.05.
void Engine::advanceTime() {
  const double real = clock_->tick();
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.unscaledTime += real;
  time_.realtimeSinceStartup += real;
  const float capped = std::min(static_cast<float>(real), time_.maximumDeltaTime);
  time_.deltaTime = capped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad += time_.deltaTime;
  // The first frame seeds the average; later ones move it a fifth of the way, so 0.010 followed by
  // a 0.020 frame gives 0.012.
  time_.smoothDeltaTime = time_.frameCount == 0 ? time_.deltaTime
                                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
  ++time_.frameCount;
}

void Engine::fixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  // Saved because each step overwrites deltaTime with the step length for fixedUpdate to read;
  // update needs the frame's own value back.
  const float frameDelta = time_.deltaTime;
  // Never more steps than the frame cap allows, so a slow frame cannot snowball.
  const int maxSteps = std::max(1, static_cast<int>(time_.maximumDeltaTime / std::max(time_.fixedDeltaTime, 1e-4f)) + 1);
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum a hair short.
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < maxSteps && time_.fixedDeltaTime > 0) {
    const float step = time_.fixedDeltaTime;
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    time_.deltaTime = step;
    world_->dispatch(&Component::fixedUpdate);
    for (Subsystem* s : subsystems_) s->fixedStep(*this, step);
    time_.inFixedStep = false;
    ++steps;
  }
  // A timeScale above 1 can outrun the cap: 0.3 s of scaled time with 0.03 steps and a 0.1 maximum
  // runs 4 steps, and the 0.18 left is cut to 0.03 instead of piling up.
  if (steps == maxSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, time_.fixedDeltaTime);
  time_.deltaTime = frameDelta;
}

// Reaching a limit exactly is allowed; only passing it throws.
void Engine::checkBudget(double frames, double seconds) const {
  if (!clock_->isVirtual()) return;  // a window runs as long as its player likes
  char why[200];
  if (framesRun_ + frames > config_.maxRunFrames) {
    std::snprintf(why, sizeof why, "the run would pass its limit of %.0f frames (%.0f run so far, %.0f more asked)",
                  config_.maxRunFrames, framesRun_, frames);
    throw RunLimitError(why);
  }
  if (time_.realtimeSinceStartup + seconds > config_.maxRunSeconds + 1e-6) {
    std::snprintf(why, sizeof why,
                  "the run would pass its limit of %.0f seconds of virtual time (%.3f run so far, %.3f more asked)",
                  config_.maxRunSeconds, time_.realtimeSinceStartup, seconds);
    throw RunLimitError(why);
  }
}

void Engine::frame() {
  if (const VirtualClock* v = virtualClock()) checkBudget(1, v->period());
  ++framesRun_;
  scenes_->processPending();
  advanceTime();
  for (Subsystem* s : subsystems_) s->beginFrame(*this);
  world_->runStarts();
  fixedSteps();
  // Run again so that components created during the fixed steps are started before their first
  // update.
  world_->runStarts();
  if (startedScene_ >= 0) {
    // Held back until starts have run, then reset so each scene start is announced once.
    events_.emit("scene", {{"index", startedScene_}, {"name", scenes_->buildList().at(startedScene_).name}});
    startedScene_ = -1;
  }
  world_->dispatch(&Component::update);
  scheduler_->runDue();
  world_->dispatch(&Component::lateUpdate);
  for (Subsystem* s : subsystems_) s->sync(*this);
  for (Subsystem* s : subsystems_) s->render(*this);
  world_->flushDestroyed(time_.time);
  scenes_->processAsync(clock_->isVirtual());
  for (Subsystem* s : subsystems_) s->endFrame(*this);
}

void Engine::runFrames(int n) {
  if (const VirtualClock* v = virtualClock()) checkBudget(n, n * v->period());
  for (int i = 0; i < n && !quitRequested_; ++i) frame();
}

void Engine::runSeconds(double seconds) {
  // Rounds up to whole frames: at 60 fps, 0.51 s is 30.6 periods, so 31 frames. The tiny
  // subtraction keeps an exact multiple from gaining a frame.
  if (const VirtualClock* v = virtualClock()) checkBudget(std::ceil(seconds / v->period() - 1e-9), seconds);
  const double until = time_.realtimeSinceStartup + seconds - 1e-9;
  while (time_.realtimeSinceStartup < until && !quitRequested_) frame();
}

GameObject* Engine::instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab) return nullptr;
  SceneBuilder builder(*this);
  return builder.buildObject(*prefab.desc, parent, nullptr, nullptr);
}

GameObject* Engine::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  if (!prefab) return nullptr;
  SceneBuilder builder(*this);
  return builder.buildObject(*prefab.desc, parent, &position, &rotation);
}

// An inactive target answers nothing, yet the message event is still emitted, with answered false.
bool Engine::sendMessage(GameObject& target, const std::string& operation, const nlohmann::json& arg) {
  bool answered = false;
  World::Pass pass(*world_);
  if (target.activeInHierarchy()) {
    // Iterates over a copy, as an operation may add components to the target; the destroyed check
    // skips those an earlier call removed.
    std::vector<Component*> comps;
    for (auto& c : target.components()) comps.push_back(c.get());
    for (Component* c : comps) {
      if (c->destroyed() || !c->type()) continue;
      if (const OperationInfo* op = c->type()->findOperation(operation)) {
        answered = true;
        // An operation that declares no parameter gets null even when an argument was sent.
        op->call(*c, op->parameter.empty() ? nlohmann::json() : arg);
      }
    }
  }
  if (events_.wants("message")) {
    nlohmann::json e = {{"target", target.name()}, {"operation", operation}, {"answered", answered}};
    if (!arg.is_null()) e["arg"] = arg;
    events_.emit("message", std::move(e));
  }
  return answered;
}

void Engine::unloadScene() {
  world_->unloadScene();
  time_.timeSinceLevelLoad = 0;
  for (Subsystem* s : subsystems_) s->sceneUnloaded(*this);
}

}  // namespace platform
