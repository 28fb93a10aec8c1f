#pragma once
// A small engine with the UI types, a UiSystem on an 800 x 600 screen, and helpers that
// build widget trees in code.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace testing_support {

// Records the operations the UI calls on it, as "Name(argument)".
class Recorder : public platform::Component {
 public:
  std::vector<std::string> calls;
  void Poke() { calls.push_back("Poke()"); }
  void Fire_UI(bool fire) { calls.push_back(std::string("Fire_UI(") + (fire ? "true" : "false") + ")"); }
  void SelectLevel(int lvl) { calls.push_back("SelectLevel(" + std::to_string(lvl) + ")"); }
  void OpenMenu(std::string name) { calls.push_back("OpenMenu(" + name + ")"); }
  void updateSliderValue(float v) { calls.push_back("updateSliderValue(" + std::to_string(v) + ")"); }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  static void describe(platform::TypeBuilder<Recorder>& t) {
    t.op("Poke", &Recorder::Poke)
        .op("Fire_UI", &Recorder::Fire_UI)
        .op("SelectLevel", &Recorder::SelectLevel)
        .op("OpenMenu", &Recorder::OpenMenu)
        .op("updateSliderValue", &Recorder::updateSliderValue);
  }
};

struct UiFixture {
  platform::Engine engine;
  platform::ui::UiSystem ui{engine};

  UiFixture() {
    platform::ui::registerUiTypes(engine.types());
    engine.types().add<Recorder>("Recorder");
    ui.setScreenSize({800, 600});
  }

  // A canvas whose units are screen pixels on the 800 x 600 screen.
  platform::GameObject* canvas(const std::string& name = "Canvas", platform::Vec2 reference = {800, 600}) {
    platform::GameObject* o = engine.createObject(name);
    auto* c = o->addComponent<platform::ui::Canvas>();
    c->setReferenceResolution(reference);
    return o;
  }
  // A widget anchored at its parent's top-left corner, its top-left corner at `at`.
  platform::GameObject* box(const std::string& name, platform::GameObject* parent, platform::Vec2 at,
                            platform::Vec2 size) {
    platform::GameObject* o = engine.createObject(name, parent);
    auto* r = o->addComponent<platform::ui::UiRect>();
    r->place({0, 0}, at, size);
    return o;
  }
  platform::GameObject* imageBox(const std::string& name, platform::GameObject* parent, platform::Vec2 at,
                                 platform::Vec2 size) {
    platform::GameObject* o = box(name, parent, at, size);
    o->addComponent<platform::ui::Image>();
    return o;
  }
  platform::GameObject* button(const std::string& name, platform::GameObject* parent, platform::Vec2 at,
                               platform::Vec2 size = {100, 40}) {
    platform::GameObject* o = imageBox(name, parent, at, size);
    o->addComponent<platform::ui::Button>();
    return o;
  }
  Recorder* recorder(const std::string& name = "Controller") {
    return engine.createObject(name)->addComponent<Recorder>();
  }
  platform::ui::ScreenRect rect(const platform::GameObject* o) const {
    auto r = ui.rectOf(*o);
    EXPECT_TRUE(r.has_value()) << o->path() << " is not laid out";
    return r.value_or(platform::ui::ScreenRect{});
  }
};

}  // namespace testing_support
