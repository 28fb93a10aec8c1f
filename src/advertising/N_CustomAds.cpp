/*
 * Creates the shared promo gateway on first access and hands out the adapter instance.
 */
#include "advertising/N_CustomAds.h"

#include "advertising/AdapterInstance.h"

N_CustomAds& N_CustomAds::Instance(platform::Engine& engine) {
  if (!promo) promo = std::make_unique<crosspromo>();
  return adapterInstance(_instance, engine);
}

void N_CustomAds::reset() {
  forgetAdapter(_instance);
  promo.reset();
}
