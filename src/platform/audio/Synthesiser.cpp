// The synthesiser: the table of every sound the game draws at start-up, each by its name and
// recipe (the recipes are in the Synth*.cpp files named in SynthRecipes.h, the tools they are
// drawn with in SynthTools).
#include "platform/audio/Synthesiser.h"

#include <array>
#include <string>

#include "platform/audio/AudioError.h"
#include "platform/audio/SynthRecipes.h"

namespace platform::audio {
namespace {

using namespace recipes;

// ---- the table ---------------------------------------------------------------------------

using Recipe = ClipRef (*)(std::string, std::uint64_t);

// The name views string literals, so it stays valid for the whole run. The maker is a plain
// function pointer, which is why the lambdas in the table capture nothing.
struct Entry {
  std::string_view name;
  Recipe make;
};

// Its order is also the order of the published name list. Names must be unique, as the search
// stops at the first match and a later duplicate could not be reached.
constexpr Entry kRecipes[] = {
    {"gunshot_pistol",
     [](std::string n, std::uint64_t s) {
       // Values follow the field order of Gun: here 0.45 s long, crack 0.6 above 3000 Hz, blast
       // below 3500 Hz with decay 0.025, boom 0.7 at 90 Hz with decay 0.05, tail 0.25 below 1800
       // Hz with decay 0.09, drive 1.5.
       return gunshot(std::move(n), s,
                      {0.45, 0.6f, 3000, 3500, 0.025, 0.7f, 90, 0.05, 0.25f, 1800, 0.09, 1.5f});
     }},
    {"gunshot_rifle",
     [](std::string n, std::uint64_t s) {
       // Sharper than the pistol, with more crack and a brighter blast, over a lower boom and a
       // longer tail.
       return gunshot(std::move(n), s,
                      {0.6, 0.9f, 2500, 4500, 0.035, 0.8f, 70, 0.07, 0.35f, 1500, 0.14, 2.0f});
     }},
    {"gunshot_shotgun",
     [](std::string n, std::uint64_t s) {
       // The weight comes from the darkest blast, the lowest boom and the strongest drive of the
       // guns.
       return gunshot(std::move(n), s,
                      {0.9, 0.5f, 2000, 2000, 0.06, 1.0f, 55, 0.12, 0.45f, 1000, 0.22, 2.5f});
     }},
    {"gunshot_sniper",
     [](std::string n, std::uint64_t s) {
       // The one gun that fills the two echo fields: a copy at 0.35 gain returns after 0.32 s, and
       // the 1.6 s length leaves room for it.
       return gunshot(
           std::move(n), s,
           {1.6, 1.2f, 2200, 5000, 0.04, 0.9f, 60, 0.1, 0.4f, 1200, 0.3, 2.2f, 0.32, 0.35f});
     }},
    // A soldier's rifle: duller than the player's, as heard from across a yard.
    {"gunshot_enemy",
     [](std::string n, std::uint64_t s) {
       return gunshot(std::move(n), s,
                      {0.55, 0.4f, 2500, 2500, 0.03, 0.6f, 80, 0.06, 0.35f, 1200, 0.12, 1.6f});
     }},
    {"dry_click", dryClick},
    {"reload", reload},
    {"reload_shell", reloadShell},
    {"pump", pump},
    {"ready", ready},
    {"pull", pull},
    {"shell", shell},
    {"melee_swing", meleeSwing},
    {"block", block},
    {"head_shot", headShot},
    {"bullet_hit", bulletHit},
    {"impact", impact},
    {"ricochet", ricochet},
    {"explosion", explosion},
    {"bottle_crunch", bottleCrunch},
    {"shout_hey", shoutHey},
    {"shout_go", shoutGo},
    {"shout_stop", shoutStop},
    {"death_aargh", deathAargh},
    {"death_ugh", deathUgh},
    {"death_no", deathNo},
    {"button_click", buttonClick},
    {"play_click", playClick},
    {"reward", reward},
    {"checkpoint", checkpoint},
    {"cash_count", cashCount},
    {"pickup", pickup},
    {"pickup_full", pickupFull},
    {"level_complete", levelComplete},
    {"bullet_time_in", bulletTimeIn},
    {"bullet_time_out", bulletTimeOut},
    {"game_over", gameOver},
    {"music_menu", musicMenu},
    {"music_game", musicGame},
};

// Copied from the table at compile time, so a new recipe appears in the list without a second
// edit. It has static storage, which lets a span onto it be returned.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kRecipes)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

// Each clip's noise is seeded from its own name, so adding a sound never changes another.
std::uint64_t seedOf(std::string_view name) {
  // The hash mixes in one byte at a time, so the order of letters matters, and unsigned overflow
  // simply wraps. Renaming a clip changes its seed and therefore its noise.
  std::uint64_t h = 0xCBF29CE484222325ull;
  // The cast gives the same result whether plain char is signed or not; without it, a byte above
  // 127 could be sign-extended and change the seed between platforms.
  for (const char ch : name) h = (h ^ std::uint8_t(ch)) * 0x100000001B3ull;
  return h;
}

}  // namespace

// The view points at static data, so callers may keep it.
std::span<const std::string_view> synthesisedClipNames() { return kNames; }

// Draws the clip anew on each call and keeps no copy, so a caller that plays a sound often should
// hold on to the result. The search is linear and needs an exact, case-sensitive match.
ClipRef synthesiseClip(std::string_view name) {
  for (const Entry& e : kRecipes) {
    if (e.name == name) return e.make(std::string(name), seedOf(name));
  }
  // An unknown or empty name ends here as an exception, not as a null or silent clip.
  throw AudioError("no synthesised sound named \"" + std::string(name) + "\"");
}

}  // namespace platform::audio
