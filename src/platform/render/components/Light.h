#pragma once
#include <array>
#include <utility>

#include "platform/engine/TypeRegistry.h"

namespace platform {

namespace render {
class RenderSystem;
}

enum class LightType { Directional, Point, Spot };

// A light in the scene. A directional light shines along its object's forward from
// infinitely far away (the first active one is the sun; the renderer has one); point and
// spot lights shine from the object's position and fade to nothing at `range` metres, spot
// lights along the forward in a cone `spotAngle` degrees wide.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<Light>& t);

 private:
  friend class render::RenderSystem;
  render::RenderSystem* system_ = nullptr;  // the one drawing this light, while enabled
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::LightType> {
  static constexpr std::array<std::pair<const char*, int>, 3> values{
      {{"Directional", 0}, {"Point", 1}, {"Spot", 2}}};
};
