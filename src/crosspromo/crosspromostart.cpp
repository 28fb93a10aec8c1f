/*
 * Loads first, then shows through a timed call that names the op registered in describe.
 */
#include "crosspromo/crosspromostart.h"

using namespace platform;

void crosspromostart::start() {
  cross.LoadAdsInters(engine());
  invoke("showAd", 3);
}

void crosspromostart::showAd() { cross.DisplayAds(engine()); }

void crosspromostart::describe(TypeBuilder<crosspromostart>& t) { t.op("showAd", &crosspromostart::showAd); }
