#pragma once
// Loads a scene by name from a control (the first level's landing panel goes on this way).
#include <string>

#include "frontend/SceneSwitches.h"
#include "platform/engine/Engine.h"

class LoadExamples : public platform::Component {
 public:
  void LoadExample(std::string level) { scene_switches::loadOnce(engine(), level); }

  static void describe(platform::TypeBuilder<LoadExamples>& t) { t.op("LoadExample", &LoadExamples::LoadExample); }
};
