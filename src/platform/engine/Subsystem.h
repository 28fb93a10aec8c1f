#pragma once
// A service that takes part in the frame (physics, audio, input, rendering). The engine
// calls the hooks of every subsystem, in the order they were added, at fixed points of the
// frame; nothing in the engine knows what a subsystem is.
namespace platform {

class Engine;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void beginFrame(Engine&) {}             // input and UI events
  virtual void fixedStep(Engine&, float dt) {}     // after the components' fixed updates
  virtual void sync(Engine&) {}                    // after late update: animation, audio
  virtual void render(Engine&) {}
  virtual void endFrame(Engine&) {}
  virtual void sceneUnloaded(Engine&) {}
};

}  // namespace platform
