#pragma once
#include <cstdint>
#include <string>

// The ad networks, in the values the game stores and logs. Orgy has no adapter of its own.
enum class NetworkType : int32_t {
  CustomeAds = 0,
  ChartBoost = 1,
  UnityAd = 2,
  Facebook = 3,
  AppLovin = 4,
  Orgy = 5,
  Ironsorce = 6,
};

// The name as the dispatcher writes it into its log; a value outside the enumeration
// gives its number.
std::string networkTypeName(NetworkType type);
