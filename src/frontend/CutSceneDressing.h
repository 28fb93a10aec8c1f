#pragma once
// Small pieces that dress the cut-scene's screen:
// - FadeLevel: a full-screen picture whose opacity follows the height of a marker its
//   animator moves (0 clear, 1 black), so a fade darkens the whole screen evenly.
// - ActiveHighlight: buttons lit while the object each one switches on is showing (the
//   weather in force).
// - HideOnEnable: objects put away when its own object is switched on (the controls of the
//   fall, once the landing panel shows).
#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

class FadeLevel : public platform::Component {
 public:
  platform::Ref<platform::ui::Image> image;
  platform::Ref<platform::GameObject> level;

  void lateUpdate() override {
    if (!image || !level) return;
    platform::Color c = image->color();
    c.a = std::clamp(level->transform().localScale().y, 0.0f, 1.0f);
    image->setColor(c);
  }

  static void describe(platform::TypeBuilder<FadeLevel>& t) {
    t.field("image", &FadeLevel::image).field("level", &FadeLevel::level);
  }
};

class ActiveHighlight : public platform::Component {
 public:
  std::vector<platform::Ref<platform::ui::Image>> buttons;
  std::vector<platform::Ref<platform::GameObject>> shows;  // entry i lights buttons[i]
  platform::Color onColor{0.85f, 0.6f, 0.12f, 0.95f};
  platform::Color offColor{0.1f, 0.12f, 0.14f, 0.6f};

  void lateUpdate() override {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (!buttons[i]) continue;
      const bool on = i < shows.size() && shows[i] && shows[i]->activeSelf();
      buttons[i]->setColor(on ? onColor : offColor);
    }
  }

  static void describe(platform::TypeBuilder<ActiveHighlight>& t) {
    t.field("buttons", &ActiveHighlight::buttons).field("shows", &ActiveHighlight::shows);
    t.field("onColor", &ActiveHighlight::onColor).field("offColor", &ActiveHighlight::offColor);
  }
};

class HideOnEnable : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> objects;

  void onEnable() override {
    for (auto& o : objects)
      if (o) o->setActive(false);
  }

  static void describe(platform::TypeBuilder<HideOnEnable>& t) { t.field("objects", &HideOnEnable::objects); }
};
