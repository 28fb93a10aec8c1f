/*
 * Keeps game lines and warnings in two separate, bounded lists. A full list loses its oldest half
 * in one go, so the shifting cost is not paid on every call.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::debug(const std::string& line) {
  // Long sessions keep only the recent past in memory; listeners see everything.
  if (lines_.size() >= 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
  lines_.push_back(line);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  for (auto& l : listeners_) l(line);
}

void Log::warn(const std::string& line) {
  if (warnings_.size() >= 10000) warnings_.erase(warnings_.begin(), warnings_.begin() + 5000);
  warnings_.push_back(line);
  if (!quiet_) std::fprintf(stderr, "warning: %s\n", line.c_str());
}

// Matches whole lines exactly, and only among those still kept.
bool Log::contains(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace platform
