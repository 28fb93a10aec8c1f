#include "platform/render/components/Light.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace platform {

void Light::onEnable() {
  if (auto* system = engine().service<render::RenderSystem>()) system->add(*this);
}

void Light::onDisable() {
  if (system_) system_->remove(*this);
}

void Light::onDestroy() {
  if (system_) system_->remove(*this);
}

void Light::describe(TypeBuilder<Light>& t) {
  // "type" names the component itself in scene files, so the kind of light goes by another name.
  t.field("lightType", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

}  // namespace platform
