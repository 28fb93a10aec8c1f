#include "crosspromo/crosspromobanner.h"

#include "crosspromo/StorePage.h"

using namespace platform;

// The event goes whether or not a store page opened.
void crosspromobanner::BannerClick() {
  if (model) openStorePage(engine(), model->pakagenname);
  sendBridgeEvent("visit app from banner");
}

void crosspromobanner::describe(TypeBuilder<crosspromobanner>& t) { describePromoPanel(t); }
