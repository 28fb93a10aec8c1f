/*
 * Picks the adapter for a network type, so the dispatcher can handle them all as IAds.
 */
#include "advertising/NetworkFactory.h"

#include "advertising/N_AppLovin.h"
#include "advertising/N_ChartBoost.h"
#include "advertising/N_CustomAds.h"
#include "advertising/N_FacebookAds.h"
#include "advertising/N_IronSorce.h"
#include "advertising/N_UnityAds.h"

IAds& NetworkFactory::Network(NetworkType type, platform::GameObject& host) {
  platform::Engine& engine = host.engine();
  switch (type) {
    case NetworkType::ChartBoost: return N_ChartBoost::Instance(engine);
    case NetworkType::UnityAd: return N_UnityAds::Instance(engine);
    // Asking for Facebook also makes the given object the adapter's host, so a later load
    // registers with it.
    case NetworkType::Facebook: return N_FacebookAds::Instance(host);
    case NetworkType::AppLovin: return N_AppLovin::Instance(engine);
    case NetworkType::Ironsorce: return N_IronSorce::Instance(engine);
    // With no default branch, compilers that check enum switches can warn about a newly added
    // network.
    case NetworkType::CustomeAds:
    case NetworkType::Orgy: break;
  }
  // Orgy and any number outside the enumeration fall to the in-house source.
  return N_CustomAds::Instance(engine);
}
