#pragma once
// The scene widgets a native Audience Network advert is laid out on, and their field names
// in scene files: shared by the medium banner and the big banner's host, which lends them.
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

struct NativeAdWidgets {
  platform::Ref<platform::ui::Text> advertiserName;
  platform::Ref<platform::ui::Text> sponsored;
  platform::Ref<platform::ui::Text> status;
  platform::Ref<platform::GameObject> iconImage;
  platform::Ref<platform::ui::Button> callToActionButton;
  platform::Ref<platform::GameObject> adChoices;

  template <class T>
  static void describeWidgets(platform::TypeBuilder<T>& t) {
    t.field("advertiserName", &T::advertiserName).field("sponsored", &T::sponsored).field("status", &T::status);
    t.field("iconImage", &T::iconImage).field("callToActionButton", &T::callToActionButton);
    t.field("adChoices", &T::adChoices);
  }
};
