#pragma once
// The advertising configuration: the order in which networks are offered a showing, and the
// placement ids, application key and privacy address, which come from the settings file
// ("AdsConfig") and are never written in code.
#include <string>
#include <vector>

#include "advertising/NetworkType.h"
#include "platform/engine/Engine.h"

namespace platform::app {
class Settings;
}

class AdsConfig : public platform::Component {
 public:
  static inline std::string FacebookAdID_Banner;
  static inline std::string FacebookAdID_Banner_medium;
  static inline std::string FacebookAdID;
  static inline std::string IronSource;
  static inline std::string privacyLink;

  // A new list on each call, in the order the networks are offered a showing.
  static std::vector<NetworkType> NetWorks();

  // Reads the values from the settings; each missing or malformed one is left empty (its
  // network then never fills) and reported once through `log`.
  static void configure(const platform::app::Settings& settings, platform::Log& log);
};
