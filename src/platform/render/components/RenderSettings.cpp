/*
 * Offers the scene's ambient light and fog to the renderer as a plain render::Environment, and
 * registers the component with the render system while it is enabled. Removal goes through
 * system_, so it is skipped when no system holds these settings.
 */
#include "platform/render/components/RenderSettings.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace platform {

render::Environment RenderSettings::environment() const {
  render::Environment e;
  // The environment's colours have three components, so the alpha of each Color is dropped here.
  e.ambientSky = {ambientSkyColor.r, ambientSkyColor.g, ambientSkyColor.b};
  e.ambientGround = {ambientGroundColor.r, ambientGroundColor.g, ambientGroundColor.b};
  e.fog = fog;
  e.fogColor = {fogColor.r, fogColor.g, fogColor.b};
  e.fogStart = fogStart;
  e.fogEnd = fogEnd;
  return e;
}

void RenderSettings::onEnable() {
  if (auto* system = engine().service<render::RenderSystem>()) system->add(*this);
}

void RenderSettings::onDisable() {
  if (system_) system_->remove(*this);
}

void RenderSettings::onDestroy() {
  if (system_) system_->remove(*this);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
  t.field("ambientSkyColor", &RenderSettings::ambientSkyColor)
      .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogStart", &RenderSettings::fogStart)
      .field("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace platform
