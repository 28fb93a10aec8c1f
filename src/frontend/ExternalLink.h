#pragma once
// What makes an address from the settings file fit to open: a web (http or https) or store
// (market) address with something after the scheme, no blanks or control characters; an
// appended package identifier is letters, digits, dots and underscores.
#include <string>

class ExternalLink {
 public:
  // "" when the address in `setting` may open; else the warning to log, naming the setting.
  static std::string problemWithAddress(const std::string& setting, const std::string& address);
  // "" when `id` may follow a store address; else the warning to log.
  static std::string problemWithPackage(const std::string& id);
};
