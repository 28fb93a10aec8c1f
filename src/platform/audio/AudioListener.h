#pragma once
#include "platform/engine/Component.h"

namespace platform::audio {

class AudioSystem;

// Marks the object whose ears the mixer uses: its position and rotation place the listener
// (right is +X, forward +Z). With several enabled, the most recently enabled one hears; with
// none, the AudioSystem listens from the object tagged "MainCamera".
class AudioListener : public Component {
 public:
  ~AudioListener() override;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace platform::audio
