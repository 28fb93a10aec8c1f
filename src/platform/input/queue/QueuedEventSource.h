#pragma once
#include "platform/input/EventSource.h"

#include <deque>
#include <unordered_map>

namespace platform::input {

// Events handed in by code, delivered at the next poll: headless runs, the automation driver
// and tests press buttons and drag thumbs through here exactly as fingers would. The
// pointer helpers keep each pointer's last position, so moves carry their delta.
class QueuedEventSource final : public EventSource {
 public:
  void poll(std::vector<Event>& out) override;
  void push(Event event);

  // For the mouse (pointer 0) a button of None means the left button.
  void pointerDown(int pointer, glm::vec2 position, MouseButton button = MouseButton::None);
  void pointerMove(int pointer, glm::vec2 position);
  void pointerUp(int pointer, glm::vec2 position, MouseButton button = MouseButton::None);
  void keyDown(Key key);
  void keyUp(Key key);
  void text(std::string utf8);

  std::size_t pending() const { return queue_.size(); }

 private:
  std::deque<Event> queue_;
  std::unordered_map<int, glm::vec2> positions_;
};

}  // namespace platform::input
