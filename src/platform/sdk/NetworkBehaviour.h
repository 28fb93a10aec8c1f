#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::sdk {

// The ad networks the sandbox plays, by the names the settings file and the event stream use.
enum class Network { AudienceNetwork, UnityAds, IronSource, AppLovin, Chartboost };
inline constexpr std::array<Network, 5> kNetworks{Network::AudienceNetwork, Network::UnityAds, Network::IronSource,
                                                  Network::AppLovin, Network::Chartboost};
std::string_view networkName(Network network);
// The caption a shown advert carries.
std::string_view displayName(Network network);
std::optional<Network> networkNamed(std::string_view name);

// How one network answers: whether it is there at all, how often a load fills, how long a
// load takes (real seconds) and the reason it gives when it does not fill.
struct NetworkBehaviour {
  bool present = false;
  double fill = 0;
  double latency = 1;
  std::string failure = "No fill";
  // Unity Ads' rewarded placement: how a shown video ends ("finished", "skipped", "failed").
  std::string rewardedOutcome = "finished";

  // Reads one network's entry; a missing entry or a bad value leaves the network absent and
  // returns what was wrong.
  static NetworkBehaviour read(Network network, const nlohmann::json* entry, std::string& problem);
  // Changes one value by its settings name ("present", "fill", "latency", "failure",
  // "rewardedOutcome"); returns what was wrong, or "".
  std::string set(Network network, const std::string& key, const nlohmann::json& value);
};

// Chartboost's reasons for a failed impression, as its SDK names them.
const std::vector<std::string>& chartboostImpressionErrors();

}  // namespace platform::sdk
