#pragma once
#include "platform/input/EventSource.h"

#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;

namespace platform::input {

// Reads SDL2's event queue and turns it into our events: mouse as pointer 0, each finger
// its own pointer, keys by physical position (scancode), text, wheel, window size and focus,
// quit. The mouse events SDL makes up from touches are dropped (the touches themselves are
// reported), so a tap never counts twice. Needs only SDL's event system, so it works
// headless; SDL's video, when running, supplies window sizes for touch positions.
class SdlEventSource final : public EventSource {
 public:
  // Throws std::runtime_error with SDL's reason when its event system cannot start.
  SdlEventSource();
  ~SdlEventSource() override;
  SdlEventSource(const SdlEventSource&) = delete;
  SdlEventSource& operator=(const SdlEventSource&) = delete;

  void poll(std::vector<Event>& out) override;

  // Pixel size that touch positions (fractions of the window) scale to when the window
  // itself cannot be asked. Resize events keep it current.
  void setScreenSize(glm::ivec2 pixels) { screenSize_ = pixels; }

  // SDL reports a finger taken away (a browser's touchcancel) as lifted. Asked of each lift,
  // this says whether it was really a cancel, which then comes out as PointerPhase::Cancel.
  // In the browser it is set from the start to what the page saw; elsewhere nothing cancels.
  using CancelledLift = std::function<bool(std::int64_t device, std::int64_t finger)>;
  void setCancelledLift(CancelledLift cancelled) { cancelledLift_ = std::move(cancelled); }

 private:
  struct Touch {
    std::int64_t device;
    std::int64_t finger;
    int pointer;
    glm::vec2 position;
  };
  void translate(const SDL_Event& event, std::vector<Event>& out);
  void releaseAllPointers(std::vector<Event>& out);
  int freePointerId() const;

  glm::ivec2 screenSize_{1280, 720};
  glm::vec2 mousePosition_{0};
  std::uint32_t mouseButtonsHeld_ = 0;  // bit per MouseButton
  std::vector<Touch> touches_;
  CancelledLift cancelledLift_;
};

}  // namespace platform::input
