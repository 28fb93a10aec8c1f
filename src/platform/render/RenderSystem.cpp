#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/components/Camera.h"
#include "platform/render/components/Light.h"
#include "platform/render/components/MeshRenderer.h"
#include "platform/render/components/RenderSettings.h"
#include "platform/ui/UiSystem.h"

namespace platform::render {
namespace {

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer)
    : engine_(engine), renderer_(renderer), meshes_(renderer), painter_(renderer) {
  engine_.addSubsystem(this);
  engine_.provide<RenderSystem>(this);
  // Made after the scene loaded (a headless run's first screenshot): pick up what is there.
  for (Component* c : engine_.world().components()) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(c)) add(*r);
    else if (auto* l = dynamic_cast<platform::Light*>(c)) add(*l);
    else if (auto* s = dynamic_cast<RenderSettings*>(c)) add(*s);
  }
  if (!painter_.fontProblem().empty()) engine_.log().warn("UI texts will not be drawn: " + painter_.fontProblem());
}

RenderSystem::~RenderSystem() {
  for (MeshRenderer* r : renderers_) {
    r->system_ = nullptr;
    r->forgetMesh();
  }
  for (platform::Light* l : lights_) l->system_ = nullptr;
  for (RenderSettings* s : settings_) s->system_ = nullptr;
  engine_.removeSubsystem(this);
  if (engine_.service<RenderSystem>() == this) engine_.provide<RenderSystem>(nullptr);
}

void RenderSystem::add(MeshRenderer& renderer) {
  if (renderer.system_) return;
  renderer.system_ = this;
  renderer.slot_ = renderers_.size();
  renderers_.push_back(&renderer);
}

void RenderSystem::remove(MeshRenderer& renderer) {
  if (renderer.system_ != this) return;
  // Order does not matter here (the renderer sorts by mesh), so the last one fills the gap.
  MeshRenderer* last = renderers_.back();
  renderers_[renderer.slot_] = last;
  last->slot_ = renderer.slot_;
  renderers_.pop_back();
  renderer.system_ = nullptr;
}

void RenderSystem::add(platform::Light& light) {
  if (light.system_) return;
  light.system_ = this;
  lights_.push_back(&light);
}

void RenderSystem::remove(platform::Light& light) {
  if (light.system_ != this) return;
  std::erase(lights_, &light);
  light.system_ = nullptr;
}

void RenderSystem::add(RenderSettings& settings) {
  if (settings.system_) return;
  settings.system_ = this;
  settings_.push_back(&settings);
}

void RenderSystem::remove(RenderSettings& settings) {
  if (settings.system_ != this) return;
  std::erase(settings_, &settings);
  settings.system_ = nullptr;
}

void RenderSystem::render(Engine&) {
  if (drawEachFrame_) drawNow();
}

void RenderSystem::drawNow() {
  fillFrame();
  renderer_.present();
}

std::string RenderSystem::screenshot(const std::string& path) {
  drawNow();
  return renderer_.saveScreenshot(path).get().error;
}

void RenderSystem::fillFrame() {
  Frame& frame = renderer_.frame();
  frame.clearLists();

  // 1. The view. Without a camera (a menu of nothing but UI) the screen is black under the UI.
  platform::Camera* camera = platform::Camera::main(engine_.world());
  lastCamera_ = camera;
  frame.camera = camera ? camera->view() : render::Camera{};
  if (!camera) frame.camera.clearColor = {0, 0, 0, 1};

  // 2. Ambient light and fog; by default far things fade into the sky.
  if (!settings_.empty()) {
    frame.environment = settings_.front()->environment();
  } else {
    frame.environment = Environment{};
    frame.environment.fog = camera != nullptr;
    frame.environment.fogColor = glm::vec3(frame.camera.clearColor);
  }

  // 3. The sun and the local lights.
  frame.sun.enabled = false;
  for (const platform::Light* l : lights_) {
    const Vec3 forward = l->transform().forward();
    if (l->type == platform::LightType::Directional) {
      if (frame.sun.enabled) continue;
      frame.sun = {true, forward, rgb(l->color), l->intensity};
    } else {
      render::Light light;
      light.type = l->type == platform::LightType::Spot ? render::LightType::Spot : render::LightType::Point;
      light.position = l->transform().position();
      light.direction = forward;
      light.color = rgb(l->color);
      light.intensity = l->intensity;
      light.range = l->range;
      light.spotAngle = l->spotAngle;
      frame.lights.push_back(light);
    }
  }

  // 4. The meshes, when there is a camera to see them.
  if (camera) {
    frame.draws.reserve(renderers_.size());
    DrawItem item;
    for (MeshRenderer* r : renderers_)
      if (r->prepare(meshes_, item)) frame.draws.push_back(item);
  }

  // 5. The UI on top, from its screen's pixels to the renderer's.
  if (auto* ui = engine_.service<ui::UiSystem>()) {
    ui->buildDrawList(uiItems_);
    const glm::vec2 target(renderer_.screenSize());
    const Vec2 source = ui->screenSize();
    const glm::vec2 scale{source.x > 0 ? target.x / source.x : 1.0f, source.y > 0 ? target.y / source.y : 1.0f};
    painter_.paint(uiItems_, scale, frame.overlay);
  }
}

}  // namespace platform::render
