#pragma once
#include <span>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform::audio {

// The game's sounds, drawn from code at start-up since no recordings ship with it: gunshots
// of four weights, weapon handling, soldiers' shouts and death cries, impacts, menu clicks,
// jingles and two music loops. The same name always gives the same samples.
std::span<const std::string_view> synthesisedClipNames();

// Throws AudioError for a name not in synthesisedClipNames().
ClipRef synthesiseClip(std::string_view name);

}  // namespace platform::audio
