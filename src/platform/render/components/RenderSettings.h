#pragma once
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Environment.h"

namespace platform {

namespace render {
class RenderSystem;
}

// The scene's light from everywhere and its distance fog (the first active one counts).
// Without one, a scene gets the default ambient light and fog in the main camera's clear
// colour, so far things fade into the sky.
class RenderSettings : public Component {
 public:
  Color ambientSkyColor{0.42f, 0.45f, 0.50f, 1};
  Color ambientGroundColor{0.22f, 0.20f, 0.18f, 1};
  bool fog = true;
  Color fogColor{0.6f, 0.65f, 0.7f, 1};
  float fogStart = 30;  // metres from the camera where fog begins
  float fogEnd = 150;   // and where nothing but fog is left

  render::Environment environment() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<RenderSettings>& t);

 private:
  friend class render::RenderSystem;
  render::RenderSystem* system_ = nullptr;  // the one using these settings, while enabled
};

}  // namespace platform
