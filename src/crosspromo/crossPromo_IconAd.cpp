/*
 * Opens the promoted game's store page on a click once a record has arrived, and sends no bridge
 * event.
 */
#include "crosspromo/crossPromo_IconAd.h"

#include "crosspromo/StorePage.h"

using namespace platform;

void crossPromo_IconAd::BannerClick() {
  engine().log().debug("clicks");
  if (model) openStorePage(engine(), model->pakagenname);
}

void crossPromo_IconAd::describe(TypeBuilder<crossPromo_IconAd>& t) {
  t.field("button", &crossPromo_IconAd::button);
  describePromoPanel(t);
}
