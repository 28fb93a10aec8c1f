/*
 * Hands out slots, last freed first, and retires them by moving their generation on.
 */
#include "platform/engine/Handle.h"

namespace platform {

HandleTable::Id HandleTable::add(Entity* entity) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].entity = entity;
  return {index, slots_[index].generation};
}

void HandleTable::remove(Id id) {
  if (id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  // A second remove with the same id stops here, so it cannot put the index on the free list
  // twice.
  if (s.generation != id.generation) return;
  s.entity = nullptr;
  ++s.generation;
  free_.push_back(id.index);
}

}  // namespace platform
