/*
 * Builds the limits by starting from the struct's defaults and replacing them with range-checked
 * numbers from the settings; the first bad value throws, so no half-read limits are returned.
 */
#include "platform/web/WebLimits.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::web {

namespace {

double number(const nlohmann::json& values, const char* key, double fallback, double low, double high) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  // Both bounds are allowed. A key that is present but null is refused, not treated as missing.
  // The type test comes first, since get<double>() on a string would throw without naming the key.
  if (!it->is_number() || it->get<double>() < low || it->get<double>() > high)
    throw std::runtime_error(std::string("web.") + key + " must be a number from " + std::to_string(low) +
                             " to " + std::to_string(high));
  return it->get<double>();
}

}  // namespace

WebLimits WebLimits::fromJson(const nlohmann::json& values) {
  WebLimits l;
  // Must precede the object check, which would refuse null.
  if (values.is_null()) return l;
  if (!values.is_object()) throw std::runtime_error("web settings must be an object");
  l.connectTimeoutSeconds = number(values, "connectTimeoutSeconds", l.connectTimeoutSeconds, 0.05, 120);
  l.totalTimeoutSeconds = number(values, "totalTimeoutSeconds", l.totalTimeoutSeconds, 0.05, 600);
  // The range is checked before the cast, which drops fractions: 1000.7 becomes 1000.
  l.maxReplyBytes = static_cast<std::size_t>(
      number(values, "maxReplyBytes", static_cast<double>(l.maxReplyBytes), 1, 256.0 * 1024 * 1024));
  l.maxPictureSide = static_cast<int>(number(values, "maxPictureSide", l.maxPictureSide, 1, 8192));
  l.maxPictureInflatedBytes = static_cast<std::size_t>(number(
      values, "maxPictureInflatedBytes", static_cast<double>(l.maxPictureInflatedBytes), 1024, 256.0 * 1024 * 1024));
  l.maxRedirects = static_cast<int>(number(values, "maxRedirects", l.maxRedirects, 0, 20));
  return l;
}

}  // namespace platform::web
