/*
 * Holds the networks' names and turns settings into checked NetworkBehaviour values. read walks a
 * network's JSON entry and hands each pair to set, which checks type and range before it assigns,
 * so a refused value changes nothing. Problems come back as text that starts with the network's
 * name, such as "UnityAds.fill: ..."; an empty result from set means success.
 */
#include "platform/sdk/NetworkBehaviour.h"

#include <algorithm>
#include <cmath>

namespace platform::sdk {

using nlohmann::json;

namespace {

// Indexed by the enum's value, so the rows must keep the order of Network. The first text is the
// settings and event name, the second the caption.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kNames{{
    {"AudienceNetwork", "Audience Network"},
    {"UnityAds", "Unity Ads"},
    {"IronSource", "IronSource"},
    {"AppLovin", "AppLovin"},
    {"Chartboost", "Chartboost"},
}};

// Longer than any network would keep a request open; beyond it a value is a typing error.
constexpr double kMaxLatency = 600;

}  // namespace

std::string_view networkName(Network network) { return kNames[static_cast<size_t>(network)].first; }
std::string_view displayName(Network network) { return kNames[static_cast<size_t>(network)].second; }

// An exact, case-sensitive match on the settings name: "UnityAds" is found, "Unity Ads" gives
// nullopt.
std::optional<Network> networkNamed(std::string_view name) {
  for (Network n : kNetworks)
    if (networkName(n) == name) return n;
  return std::nullopt;
}

const std::vector<std::string>& chartboostImpressionErrors() {
  static const std::vector<std::string> names{
      "Internal",           "InternetUnavailable",      "TooManyConnections", "WrongOrientation",
      "FirstSessionInterstitialsDisabled", "NetworkFailure", "NoAdFound",     "SessionNotStarted",
      "ImpressionAlreadyVisible", "UserCancellation",   "InvalidLocation",    "AssetsDownloadFailure"};
  return names;
}

std::string NetworkBehaviour::set(Network network, const std::string& key, const json& value) {
  const std::string where = std::string(networkName(network)) + "." + key;
  if (key == "present") {
    if (!value.is_boolean()) return where + ": expected true or false";
    present = value.get<bool>();
  } else if (key == "fill") {
    // true and false read as always and never.
    const double f = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.is_number() ? value.get<double>() : NAN;
    // A value of the wrong type became NAN above, and ordered comparisons with NAN are false; the
    // negated form refuses it together with numbers out of range.
    if (!(f >= 0 && f <= 1)) return where + ": expected a share from 0 to 1";
    fill = f;
  } else if (key == "latency") {
    const double l = value.is_number() ? value.get<double>() : NAN;
    // The same test as for fill: 600 passes, 600.5 and the string "2" are refused.
    if (!(l >= 0 && l <= kMaxLatency)) return where + ": expected seconds from 0 to 600";
    latency = l;
  } else if (key == "failure") {
    if (!value.is_string() || value.get<std::string>().empty()) return where + ": expected a reason";
    const std::string reason = value.get<std::string>();
    // For Chartboost the reason must be on its list; the other networks take any non-empty text.
    if (network == Network::Chartboost) {
      const auto& names = chartboostImpressionErrors();
      if (std::find(names.begin(), names.end(), reason) == names.end())
        return where + ": \"" + reason + "\" is not a Chartboost impression error";
    }
    failure = reason;
  } else if (key == "rewardedOutcome") {
    const std::string o = value.is_string() ? value.get<std::string>() : "";
    if (o != "finished" && o != "skipped" && o != "failed") return where + ": expected finished, skipped or failed";
    rewardedOutcome = o;
  } else {
    return where + ": unknown setting (present, fill, latency, failure, rewardedOutcome)";
  }
  return "";
}

NetworkBehaviour NetworkBehaviour::read(Network network, const json* entry, std::string& problem) {
  // Stays at the defaults, with present false, and is what a failure returns; problem is written
  // only then.
  NetworkBehaviour b;
  if (!entry) {
    problem = std::string(networkName(network)) + " is missing from the settings";
    return b;
  }
  if (!entry->is_object()) {
    problem = std::string(networkName(network)) + ": expected an object of settings";
    return b;
  }
  // Filled apart from b so that a half-read entry is never returned: a fill of 1 with a latency of
  // 700 gives an absent network. An empty object gives a present one with the other defaults.
  NetworkBehaviour read;
  read.present = true;
  for (auto it = entry->begin(); it != entry->end(); ++it) {
    if (std::string why = read.set(network, it.key(), it.value()); !why.empty()) {
      problem = why;
      return b;
    }
  }
  return read;
}

}  // namespace platform::sdk
