#pragma once
// The recipes the synthesiser's table draws each sound with, one family a file:
// SynthWeapons.cpp (guns, handling and what bullets hit), SynthVoices.cpp (soldiers' shouts
// and cries), SynthJingles.cpp (menu clicks, rewards, fanfares, bullet time) and
// SynthMusic.cpp (the two loops). Internal to the audio module.
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform::audio::recipes {

// The parts of a gunshot: crack, blast, boom, tail and an optional echo.
struct Gun {
  double length;
  float crack;
  double crackHigh;
  double blastLow, blastDecay;
  float boom;
  double boomFreq, boomDecay;
  float tail;
  double tailLow, tailDecay;
  float drive;
  double echoDelay = 0;
  float echoGain = 0;
};

ClipRef gunshot(std::string, std::uint64_t, const Gun& g);
ClipRef dryClick(std::string, std::uint64_t);
ClipRef reload(std::string, std::uint64_t);
ClipRef reloadShell(std::string, std::uint64_t);
ClipRef pump(std::string, std::uint64_t);
ClipRef ready(std::string, std::uint64_t);
ClipRef pull(std::string, std::uint64_t);
ClipRef shell(std::string, std::uint64_t);
ClipRef meleeSwing(std::string, std::uint64_t);
ClipRef block(std::string, std::uint64_t);
ClipRef headShot(std::string, std::uint64_t);
ClipRef bulletHit(std::string, std::uint64_t);
ClipRef impact(std::string, std::uint64_t);
ClipRef ricochet(std::string, std::uint64_t);
ClipRef explosion(std::string, std::uint64_t);
ClipRef bottleCrunch(std::string, std::uint64_t);
ClipRef shoutHey(std::string, std::uint64_t);
ClipRef shoutGo(std::string, std::uint64_t);
ClipRef shoutStop(std::string, std::uint64_t);
ClipRef deathAargh(std::string, std::uint64_t);
ClipRef deathUgh(std::string, std::uint64_t);
ClipRef deathNo(std::string, std::uint64_t);
ClipRef buttonClick(std::string, std::uint64_t);
ClipRef playClick(std::string, std::uint64_t);
ClipRef reward(std::string, std::uint64_t);
ClipRef checkpoint(std::string, std::uint64_t);
ClipRef cashCount(std::string, std::uint64_t);
ClipRef pickup(std::string, std::uint64_t);
ClipRef pickupFull(std::string, std::uint64_t);
ClipRef levelComplete(std::string, std::uint64_t);
ClipRef gameOver(std::string, std::uint64_t);
ClipRef bulletTimeIn(std::string, std::uint64_t);
ClipRef bulletTimeOut(std::string, std::uint64_t);
ClipRef musicMenu(std::string, std::uint64_t);
ClipRef musicGame(std::string, std::uint64_t);

}  // namespace platform::audio::recipes
