/*
 * Turns a network type into its log name: 1 gives "ChartBoost", while an unlisted value such as 9
 * gives "9".
 */
#include "advertising/NetworkType.h"

std::string networkTypeName(NetworkType type) {
  switch (type) {
    case NetworkType::CustomeAds: return "CustomeAds";
    case NetworkType::ChartBoost: return "ChartBoost";
    case NetworkType::UnityAd: return "UnityAd";
    case NetworkType::Facebook: return "Facebook";
    case NetworkType::AppLovin: return "AppLovin";
    case NetworkType::Orgy: return "Orgy";
    case NetworkType::Ironsorce: return "Ironsorce";
  }
  return std::to_string(static_cast<int32_t>(type));
}
