/*
 * Holds the network order and loads the advertising ids from the settings into static strings
 * shared by the whole process. The banner loaders read those strings at the moment they request an
 * advert, so configure has to run before the first load.
 */
#include "advertising/AdsConfig.h"

#include "platform/app/Settings.h"
#include "platform/sdk/AudienceNetwork.h"
#include "platform/sdk/IronSource.h"

std::vector<NetworkType> AdsConfig::NetWorks() {
  return {NetworkType::Facebook, NetworkType::UnityAd, NetworkType::Ironsorce,
          NetworkType::AppLovin, NetworkType::ChartBoost, NetworkType::CustomeAds};
}

void AdsConfig::configure(const platform::app::Settings& settings, platform::Log& log) {
  auto read = [&](const char* key, std::string& into, bool (*valid)(const std::string&), const char* form) {
    const std::string path = std::string("AdsConfig.") + key;
    const nlohmann::json* v = settings.find(path);
    // Clearing first means that a second configure call cannot leave an old id behind when the new
    // value is missing or malformed.
    into.clear();
    // The type check also protects the get calls below, which would throw on a non-string; a
    // number such as 12 is therefore reported as missing.
    if (!v || !v->is_string()) return log.warn("settings: " + path + " is missing; expected " + form);
    // The value itself stays out of the log: ids and keys are the studio's own.
    if (valid && !valid(v->get<std::string>())) return log.warn("settings: " + path + " is not " + form);
    into = v->get<std::string>();
  };
  constexpr const char* placement = "a placement id (15 digits, an underscore, 15 digits)";
  read("FacebookAdID_Banner", FacebookAdID_Banner, platform::sdk::AudienceNetwork::validPlacement, placement);
  read("FacebookAdID_Banner_medium", FacebookAdID_Banner_medium, platform::sdk::AudienceNetwork::validPlacement, placement);
  read("FacebookAdID", FacebookAdID, platform::sdk::AudienceNetwork::validPlacement, placement);
  read("IronSource", IronSource, platform::sdk::IronSource::validKey, "an application key (8 lower-case hexadecimal digits)");
  // The privacy address may be empty.
  const nlohmann::json* link = settings.find("AdsConfig.privacyLink");
  privacyLink = link && link->is_string() ? link->get<std::string>() : "";
}
