#pragma once
// A sound at a place in the world: a temporary spatial source that removes itself when the
// clip ends (impacts, explosions, shells landing). Silent in an engine without sound.
#include <string_view>

#include "platform/engine/Engine.h"

namespace platform::fps {

class PointAudio {
 public:
  static bool PlayClipAt(Engine& engine, std::string_view clip, const Vec3& position, float volume);
};

}  // namespace platform::fps
