#pragma once
// An alternative completion panel for scenes that bind its two buttons; it loads scenes by
// name.
#include "platform/engine/Engine.h"

class Scriptlevelcomplete : public platform::Component {
 public:
  void Continue();
  void OnHomePressed();
  static void describe(platform::TypeBuilder<Scriptlevelcomplete>& t) {
    t.op("Continue", &Scriptlevelcomplete::Continue).op("OnHomePressed", &Scriptlevelcomplete::OnHomePressed);
  }
};
