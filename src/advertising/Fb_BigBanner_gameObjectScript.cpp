#include "advertising/Fb_BigBanner_gameObjectScript.h"

using namespace platform;

void Fb_BigBanner_gameObjectScript::start() {
  banner->advertiserName = advertiserName;
  banner->sponsored = sponsored;
  banner->status = status;
  banner->iconImage = iconImage;
  banner->callToActionButton = callToActionButton;
  banner->adChoices = adChoices;
  banner->holder = &gameObject();
  gameObject().setActive(false);
  banner->loadBanner(gameObject());
}

void Fb_BigBanner_gameObjectScript::describe(TypeBuilder<Fb_BigBanner_gameObjectScript>& t) {
  using B = Fb_BigBanner_gameObjectScript;
  t.field("advertiserName", &B::advertiserName).field("sponsored", &B::sponsored).field("status", &B::status);
  t.field("iconImage", &B::iconImage).field("callToActionButton", &B::callToActionButton);
  t.field("adChoices", &B::adChoices);
  t.property<bool>("showingad", [](const B& b) { return b.banner->showingad; },
                   [](B& b, bool v) { b.banner->showingad = v; });
}
