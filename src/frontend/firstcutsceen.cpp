/*
 * Steps through three images in a coroutine whose waits leave the engine running, so skip() can
 * act during a slide.
 */
#include "frontend/firstcutsceen.h"

#include "frontend/SceneSwitches.h"

using namespace platform;
using scene_switches::show;

void firstcutsceen::skip() { scene_switches::loadOnce(engine(), 2); }

Routine firstcutsceen::Slides() {
  show(Image1, true);
  co_await Seconds(6);
  show(Image1, false);
  show(Image2, true);
  co_await Seconds(7);
  show(Image2, false);
  show(Image3, true);
}
