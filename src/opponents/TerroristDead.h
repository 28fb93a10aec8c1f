#pragma once
// A self-removing object that plays one death sound.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

class TerroristDead : public platform::Component {
 public:
  platform::Ref<platform::audio::AudioSource> Audios;
  float deadTime = 3;
  std::vector<std::string> DeadSounds;

  void start() override;

  static void describe(platform::TypeBuilder<TerroristDead>& t);
};
