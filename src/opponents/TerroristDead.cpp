/*
 * On start it plays one randomly picked sound, provided there is an audio source and a non-empty
 * list, and schedules its object for destruction after deadTime.
 */
#include "opponents/TerroristDead.h"

using namespace platform;

void TerroristDead::start() {
  Audios = gameObject().getComponent<audio::AudioSource>();
  if (Audios && !DeadSounds.empty())
    Audios->playOneShot(DeadSounds[engine().random().range(0, static_cast<int>(DeadSounds.size()))]);
  engine().destroy(&gameObject(), deadTime);
}

void TerroristDead::describe(TypeBuilder<TerroristDead>& t) {
  t.field("Audios", &TerroristDead::Audios).field("deadTime", &TerroristDead::deadTime);
  t.field("DeadSounds", &TerroristDead::DeadSounds);
}
