#pragma once
// Generation-checked handles. Every scene object and component owns a slot in its world's
// HandleTable; destroying it bumps the slot's generation, so every Ref to it reads empty at
// once, long before the memory goes away at the end of the frame.
#include <cstdint>
#include <vector>

namespace platform {

class Entity;

class HandleTable {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  Id add(Entity* entity);
  void remove(Id id);
  Entity* get(Id id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.entity : nullptr;
  }

 private:
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at.
class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  HandleTable* handleTable() const { return table_; }
  HandleTable::Id handleId() const { return id_; }
  bool alive() const { return table_ && table_->get(id_) == this; }

 private:
  friend class World;
  HandleTable* table_ = nullptr;
  HandleTable::Id id_{};
};

// A weak reference to an object or component. Empty, destroyed and stale handles all test
// false; get() then returns nullptr.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit from a live pointer is the point
    if (p) {
      table_ = p->handleTable();
      id_ = p->handleId();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (!table_) return nullptr;
    return static_cast<T*>(table_->get(id_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { table_ = nullptr; }

 private:
  HandleTable* table_ = nullptr;
  HandleTable::Id id_{};
};

}  // namespace platform
