#include "platform/app/MainLoop.h"

#include <chrono>
#include <thread>

namespace platform::app {

void runMainLoop(FrameFunction frame, double maxFps) {
  using Clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxFps > 0 ? 1.0 / maxFps : 0.0));
  auto next = Clock::now();
  while (frame()) {
    if (maxFps <= 0) continue;
    // Vsync, where there is one, already holds frames back and this never sleeps; a frame
    // that ran late starts the count afresh instead of rushing to catch up.
    next += period;
    const auto now = Clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;
  }
}

}  // namespace platform::app
