/*
 * Once a record is present, a click logs the package, asks for its store page and sends the bridge
 * event, even if no page opened.
 */
#include "crosspromo/crossPromo_pannel.h"

#include "crosspromo/StorePage.h"

using namespace platform;

void crossPromo_pannel::BannerClick() {
  if (!model) return;  // nothing to name, open or report
  engine().log().debug("click" + model->pakagenname);
  openStorePage(engine(), model->pakagenname);
  sendBridgeEvent("visit app from big banner");
}

void crossPromo_pannel::describe(TypeBuilder<crossPromo_pannel>& t) {
  t.field("button", &crossPromo_pannel::button);
  describePromoPanel(t);
}
