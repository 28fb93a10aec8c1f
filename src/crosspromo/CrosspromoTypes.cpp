/*
 * Makes the four promotion panels and the interstitial starter known to the engine's type
 * registry, each under a name spelled exactly like its class.
 */
#include "crosspromo/CrosspromoTypes.h"

#include "crosspromo/crossPromo_IconAd.h"
#include "crosspromo/crossPromo_pannel.h"
#include "crosspromo/crossPromo_splashAd.h"
#include "crosspromo/crosspromobanner.h"
#include "crosspromo/crosspromostart.h"

void registerCrosspromoTypes(platform::TypeRegistry& r) {
  r.add<crossPromo_IconAd>("crossPromo_IconAd");
  r.add<crossPromo_pannel>("crossPromo_pannel");
  r.add<crossPromo_splashAd>("crossPromo_splashAd");
  r.add<crosspromobanner>("crosspromobanner");
  r.add<crosspromostart>("crosspromostart");
}
