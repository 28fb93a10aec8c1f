#pragma once
// How long a request may take and how much it may bring back. Every reply is held to these
// before anything reads it, so a slow or hostile server costs at most a bounded wait (never a
// blocked frame) and a bounded amount of memory.
#include <cstddef>

#include <nlohmann/json_fwd.hpp>

namespace platform::web {

struct WebLimits {
  double connectTimeoutSeconds = 5;
  double totalTimeoutSeconds = 10;       // from the start of the request to the last byte
  std::size_t maxReplyBytes = 2u << 20;  // a longer body fails the request
  int maxPictureSide = 2048;             // wider or taller pictures are refused undecoded
  std::size_t maxPictureInflatedBytes = 24u << 20;  // what a picture's compressed pixels may inflate to
  int maxRedirects = 3;

  // The values of a settings object, keyed by these names; missing keys keep the defaults.
  // Throws std::runtime_error naming the key for a value out of range or of the wrong type.
  static WebLimits fromJson(const nlohmann::json& values);
};

}  // namespace platform::web
