#pragma once
// A caption that shows only while the value it names has something to show: "REWARD" beside
// a reward that is typed out later, say. It lives on an object of its own that stays active
// and switches the caption every frame.
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class CaptionFor : public platform::Component {
 public:
  platform::Ref<platform::ui::Text> value;
  platform::Ref<platform::GameObject> caption;

  void lateUpdate() override {
    if (caption) caption->setActive(value && !value->text().empty());
  }

  static void describe(platform::TypeBuilder<CaptionFor>& t) {
    t.field("value", &CaptionFor::value).field("caption", &CaptionFor::caption);
  }
};
