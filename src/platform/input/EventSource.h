#pragma once

// Input: raw, platform-neutral events (pointers, keys, text, wheel, window size and focus,
// quit) from whatever the platform delivers. What they mean to the game (controls, key map,
// widgets) is decided above this layer.
//
// What it needs: glm. Backends: queue/ (events pushed by code: tests, the automation driver,
// headless runs; the template for a new backend) and sdl/ (SDL2's event queue: mouse, touch,
// keyboard, window).
//
// Limits: main thread only. SDL has one event queue per process, so one SdlEventSource is
// meaningful at a time. Positions are pixels of the drawable surface.

#include "platform/input/Event.h"

#include <vector>

namespace platform::input {

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Appends every event that arrived since the last poll, oldest first.
  virtual void poll(std::vector<Event>& out) = 0;
};

}  // namespace platform::input
