#include "advertising/N_CustomAds.h"

#include "advertising/AdapterInstance.h"

N_CustomAds& N_CustomAds::Instance(platform::Engine& engine) { return adapterInstance(_instance, engine); }

void N_CustomAds::reset() { forgetAdapter(_instance); }
