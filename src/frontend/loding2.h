#pragma once
// A screen with only a skip control: on to build index 2, with no advert.
#include "frontend/SceneSwitches.h"
#include "platform/engine/Engine.h"

class loding2 : public platform::Component {
 public:
  void skip() { scene_switches::loadOnce(engine(), 2); }
  static void describe(platform::TypeBuilder<loding2>& t) { t.op("skip", &loding2::skip); }
};
