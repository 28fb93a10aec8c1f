#include "platform/app/MainLoop.h"

#include <emscripten.h>

namespace platform::app {
namespace {

FrameFunction& current() {
  static FrameFunction frame;
  return frame;
}

void step() {
  if (!current()()) emscripten_cancel_main_loop();
}

}  // namespace

void runMainLoop(FrameFunction frame, double) {
  current() = std::move(frame);
  // The browser's animation frames pace the loop (0: requestAnimationFrame). Simulating an
  // infinite loop leaves this call without returning, so the caller's objects live on.
  emscripten_set_main_loop(step, 0, true);
}

}  // namespace platform::app
