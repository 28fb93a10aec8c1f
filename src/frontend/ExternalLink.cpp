/*
 * Judges addresses and package identifiers by their characters alone and turns a failed check into
 * the text of a warning; nothing is opened or looked up here.
 */
#include "frontend/ExternalLink.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {

bool hasSchemeAndRest(std::string_view url) {
  static constexpr std::array<std::string_view, 3> schemes{"https://", "http://", "market://"};
  for (std::string_view s : schemes)
    if (url.substr(0, s.size()) == s) return url.size() > s.size();
  return false;
}

bool printable(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
  // control characters, but with it they pass.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool packageLike(std::string_view id) {
  if (id.empty()) return false;
  // isalnum is undefined for negative values other than EOF, hence the cast.
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
  return true;
}

}  // namespace

std::string ExternalLink::problemWithAddress(const std::string& setting, const std::string& address) {
  if (address.empty()) return "the setting " + setting + " is empty; nothing opened";
  if (!hasSchemeAndRest(address) || !printable(address))
    return "the setting " + setting + " is not a web or store address: \"" + address + "\"; nothing opened";
  return "";
}

std::string ExternalLink::problemWithPackage(const std::string& id) {
  if (packageLike(id)) return "";
  return "the package identifier \"" + id + "\" is not one a store page can name; nothing opened";
}
