#pragma once
// The one component of its type that code asks after every frame (the player, the input,
// the HUD's indicator), found by type once and kept while it lives and stays active; when it
// goes or is switched off the next ask searches again. Finding by type walks every component
// of the scene, which holds a dozen levels.
#include "platform/engine/World.h"

namespace platform {

template <class T>
class CachedFind {
 public:
  T* get(const World& world) {
    T* found = kept_.get();
    if (!found || !found->gameObject().activeInHierarchy()) {
      found = world.findObjectOfType<T>();
      kept_ = found;
    }
    return found;
  }

 private:
  Ref<T> kept_;
};

}  // namespace platform
