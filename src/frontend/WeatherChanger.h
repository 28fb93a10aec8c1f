#pragma once
// Four weather buttons: rain, snow and sand storm each show their own effect and hide the
// others; polar lights hides all three. The fourth effect object is left as it is.
#include "platform/engine/Engine.h"

class WeatherChanger : public platform::Component {
 public:
  platform::Ref<platform::GameObject> effect1, effect2, effect3, effect4;

  void Rain() { only(effect1.get()); }
  void Snow() { only(effect2.get()); }
  void SandStorm() { only(effect3.get()); }
  void PolarLights() { only(nullptr); }

  static void describe(platform::TypeBuilder<WeatherChanger>& t) {
    t.field("effect1", &WeatherChanger::effect1).field("effect2", &WeatherChanger::effect2);
    t.field("effect3", &WeatherChanger::effect3).field("effect4", &WeatherChanger::effect4);
    t.op("Rain", &WeatherChanger::Rain).op("Snow", &WeatherChanger::Snow);
    t.op("SandStorm", &WeatherChanger::SandStorm).op("PolarLights", &WeatherChanger::PolarLights);
  }

 private:
  // Hides the three switchable effects, then shows `shown` (one of them, or none).
  void only(platform::GameObject* shown) {
    for (platform::GameObject* e : {effect1.get(), effect2.get(), effect3.get()})
      if (e) e->setActive(false);
    if (shown) shown->setActive(true);
  }
};
