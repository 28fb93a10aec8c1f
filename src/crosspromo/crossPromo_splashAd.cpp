#include "crosspromo/crossPromo_splashAd.h"

#include "crosspromo/StorePage.h"

using namespace platform;

// The event goes whether or not a store page opened.
void crossPromo_splashAd::BannerClick() {
  if (model) openStorePage(engine(), model->pakagenname);
  sendBridgeEvent("visit app from big banner");
}

void crossPromo_splashAd::describe(TypeBuilder<crossPromo_splashAd>& t) {
  t.field("button", &crossPromo_splashAd::button);
  describePromoPanel(t);
}
