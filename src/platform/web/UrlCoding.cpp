/*
 * Encodes a value byte by byte, and checks an address by its scheme, the start of its host and its
 * bytes, without parsing it further.
 */
#include "platform/web/UrlCoding.h"

#include <cctype>

namespace platform::web {

std::string urlEncode(std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // Unsigned, because isalnum must not get a negative value and the shift below must give an
    // index from 0 to 15.
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // High half first: '/' is 0x2F and becomes "%2F".
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

bool isWebAddress(std::string_view address) {
  const auto startsWith = [&](std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  std::size_t rest = 0;
  if (startsWith("https://"))
    rest = 8;
  else if (startsWith("http://"))
    rest = 7;
  else
    return false;
  if (rest >= address.size() || address[rest] == '/') return false;  // no host
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace platform::web
