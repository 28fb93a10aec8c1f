/*
 * Collects events pushed by code and hands them over in order at the next poll. The pointer
 * helpers also update a table of last positions, from which a later move works out its delta.
 */
#include "platform/input/queue/QueuedEventSource.h"

namespace platform::input {

void QueuedEventSource::poll(std::vector<Event>& out) {
  // Appends after whatever out already holds. The moved-from events are still in the queue, so it
  // has to be cleared next.
  out.insert(out.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
}

void QueuedEventSource::push(Event event) { queue_.push_back(std::move(event)); }

namespace {
MouseButton mouseDefault(int pointer, MouseButton button) {
  return pointer == PointerEvent::mouse && button == MouseButton::None ? MouseButton::Left : button;
}
}  // namespace

void QueuedEventSource::pointerDown(int pointer, glm::vec2 position, MouseButton button) {
  button = mouseDefault(pointer, button);
  positions_[pointer] = position;
  push(PointerEvent{PointerPhase::Down, pointer, position, {0, 0}, button});
}

void QueuedEventSource::pointerMove(int pointer, glm::vec2 position) {
  // A pointer not seen before is entered at this position, so its first move has delta zero.
  // Otherwise a move from (10, 10) to (14, 9) carries (4, -1).
  const auto [previous, added] = positions_.try_emplace(pointer, position);
  const glm::vec2 delta = position - previous->second;
  previous->second = position;
  push(PointerEvent{PointerPhase::Move, pointer, position, delta, MouseButton::None});
}

void QueuedEventSource::pointerUp(int pointer, glm::vec2 position, MouseButton button) {
  button = mouseDefault(pointer, button);
  // The mouse stays somewhere after its button goes up; a lifted finger is gone.
  if (pointer == PointerEvent::mouse) {
    positions_[pointer] = position;
  } else {
    // Forgetting the finger keeps a later touch with the same id from measuring its delta from
    // here.
    positions_.erase(pointer);
  }
  push(PointerEvent{PointerPhase::Up, pointer, position, {0, 0}, button});
}

void QueuedEventSource::keyDown(Key key) { push(KeyEvent{key, true, false}); }
void QueuedEventSource::keyUp(Key key) { push(KeyEvent{key, false, false}); }
void QueuedEventSource::text(std::string utf8) { push(TextEvent{std::move(utf8)}); }

}  // namespace platform::input
