#pragma once
// The intro slides: the first for 6 s, the second for 7 s, then the third stays until the
// player skips to build index 2. Nothing moves on by itself.
#include "platform/engine/Engine.h"

class firstcutsceen : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Image1, Image2, Image3;

  void start() override { startRoutine(Slides(), "Slides"); }
  void skip();
  platform::Routine Slides();

  static void describe(platform::TypeBuilder<firstcutsceen>& t) {
    t.field("Image1", &firstcutsceen::Image1).field("Image2", &firstcutsceen::Image2);
    t.field("Image3", &firstcutsceen::Image3).op("skip", &firstcutsceen::skip);
    t.routine("Slides", &firstcutsceen::Slides);
  }
};
