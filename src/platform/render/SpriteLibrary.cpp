#include "platform/render/SpriteLibrary.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace platform::render {
namespace {

// What one point of a picture is: how light (the widget's colour times this) and how opaque.
struct Texel {
  float light = 1;
  float alpha = 0;
};
using Shader = std::function<Texel(glm::vec2 p)>;  // p in texels from the top-left corner

// Evaluates `shader` at 4 x 4 points per texel, so edges come out smooth.
Image paint(int width, int height, const Shader& shader) {
  Image image(width, height);
  constexpr int steps = 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float alpha = 0, light = 0;
      for (int sy = 0; sy < steps; ++sy)
        for (int sx = 0; sx < steps; ++sx) {
          const glm::vec2 p{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / steps,
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / steps};
          const Texel t = shader(p);
          alpha += t.alpha;
          light += t.light * t.alpha;
        }
      const float a = alpha / (steps * steps);
      const float l = alpha > 0 ? light / alpha : 1.0f;
      const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      image.setPixel(x, y, {byte(l), byte(l), byte(l), byte(a)});
    }
  }
  return image;
}

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Signed distance from p to a rectangle with rounded corners (negative inside).
float roundedBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p - center) - (half - radius);
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

bool insideConvex(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
  const glm::vec2* c = corners.begin();
  const std::size_t n = corners.size();
  bool positive = false, negative = false;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = c[i], b = c[(i + 1) % n];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    positive |= cross > 0;
    negative |= cross < 0;
  }
  return !(positive && negative);
}

bool insideRect(glm::vec2 p, float x0, float y0, float x1, float y1) {
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool insideRing(glm::vec2 p, glm::vec2 center, float inner, float outer) {
  const float d = glm::distance(p, center);
  return d > inner && d < outer;
}

bool insideEllipse(glm::vec2 p, glm::vec2 center, glm::vec2 radii) {
  const glm::vec2 q = (p - center) / radii;
  return glm::dot(q, q) <= 1;
}

// Distance from p to the segment a-b: strokes of some thickness for levers, legs, bent grips.
float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::distance(p, a + t * ab);
}

SpriteLook disc() {
  return {paint(64, 64,
                [](glm::vec2 p) {
                  const float d = glm::distance(p, glm::vec2(32));
                  if (d > 31) return Texel{};
                  if (d > 28.5f) return Texel{0.7f, 1};
                  return Texel{1.0f - 0.22f * p.y / 64, 1};
                }),
          SpriteLook::Stretch::Whole};
}

// A chevron pointing up, with a darker rim so it reads on sand and sky alike: a marker that
// an Image turns to face where it points.
SpriteLook chevron() {
  return {paint(64, 64,
                [](glm::vec2 p) {
                  const float d = std::min(distanceToSegment(p, {8, 50}, {32, 14}), distanceToSegment(p, {32, 14}, {56, 50}));
                  if (d > 9) return Texel{};
                  if (d > 6.5f) return Texel{0.35f, 1};
                  return Texel{1, 1};
                }),
          SpriteLook::Stretch::Whole};
}

// The view down a rifle scope: black all round a round opening in the middle, its edge
// shading off like the tube's own rim. Drawn far bigger than the screen (the opening spans
// 0.28 of the picture, so a picture 2560 canvas units wide has an opening 720 across) so the
// black reaches every edge of any screen shape.
SpriteLook scopeLens() {
  constexpr int size = 512;
  constexpr float opening = size * 0.5f * 720.0f / 2560.0f;
  return {paint(size, size,
                [](glm::vec2 p) {
                  const float d = glm::distance(p, glm::vec2(size * 0.5f));
                  const float a = smoothstep(opening - 7, opening, d);
                  return Texel{0.02f, a};
                }),
          SpriteLook::Stretch::Whole};
}

// A thick arc pointing up, thinning towards its ends: the hit-direction marker. Its curve
// is the circle of 137 texels about a centre below the picture, so drawn 140 units wide it
// hugs a circle of 150 units round the middle of the screen whichever way it is turned.
SpriteLook hitArc() {
  return {paint(128, 48,
                [](glm::vec2 p) {
                  const float fromCentre = glm::distance(p, glm::vec2(64, 24 + 137));
                  const float along = std::abs(p.x - 64) / 60;  // 0 in the middle, 1 at the tips
                  if (along > 1) return Texel{};
                  const float half = 2 + 7 * (1 - along * along);
                  const float d = std::abs(fromCentre - 137);
                  if (d > half) return Texel{};
                  return Texel{d > half - 1.5f ? 0.55f : 1.0f, 1};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook ring() {
  return {paint(64, 64,
                [](glm::vec2 p) {
                  const float d = glm::distance(p, glm::vec2(32));
                  if (d > 31) return Texel{};
                  if (d > 26) return Texel{1, 1};
                  return Texel{1, 0.35f};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook rounded(float shade) {
  constexpr float side = 32, radius = 10;
  return {paint(32, 32,
                [shade](glm::vec2 p) {
                  const float d = roundedBox(p, glm::vec2(side / 2), glm::vec2(side / 2 - 0.5f), radius);
                  if (d > 0) return Texel{};
                  if (d > -1.5f) return Texel{0.68f, 1};
                  return Texel{1.0f - shade * p.y / side, 1};
                }),
          SpriteLook::Stretch::NineSlice, 12 / side};
}

SpriteLook gloss() {
  return {paint(4, 32,
                [](glm::vec2 p) {
                  const float v = p.y / 32;
                  if (v < 0.12f) return Texel{1, 1};
                  if (v < 0.5f) return Texel{0.93f - 0.1f * (v - 0.12f) / 0.38f, 1};
                  return Texel{0.8f - 0.14f * (v - 0.5f) / 0.5f, 1};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook backdrop() {
  return {paint(128, 128,
                [](glm::vec2 p) {
                  const glm::vec2 q = p / 64.0f - 1.0f;
                  return Texel{1.0f - 0.45f * smoothstep(0.2f, 1.5f, glm::length(q)), 1};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook vignette() {
  return {paint(128, 128,
                [](glm::vec2 p) {
                  const glm::vec2 q = p / 64.0f - 1.0f;
                  return Texel{1, smoothstep(0.45f, 1.4f, glm::length(q))};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook pistol() {
  return {paint(64, 32,
                [](glm::vec2 p) {
                  const bool slide = insideRect(p, 6, 5, 58, 14) || insideRect(p, 6, 3, 11, 5);
                  const bool grip = insideConvex(p, {{14, 14}, {27, 14}, {23, 29}, {9, 29}});
                  const bool trigger = p.y > 14 && insideRing(p, {31, 16}, 4, 6);
                  return slide || grip || trigger ? Texel{p.y < 8 ? 1.0f : 0.85f, 1} : Texel{};
                }),
          SpriteLook::Stretch::Whole};
}

SpriteLook rifle() {
  return {paint(96, 32,
                [](glm::vec2 p) {
                  const bool body = insideRect(p, 20, 10, 62, 18) || insideRect(p, 62, 12, 94, 15) ||
                                    insideRect(p, 44, 7, 52, 10);
                  const bool stock = insideConvex(p, {{2, 10}, {20, 12}, {20, 19}, {2, 24}});
                  const bool magazine = insideConvex(p, {{40, 18}, {48, 18}, {51, 29}, {43, 29}});
                  const bool grip = insideConvex(p, {{27, 18}, {34, 18}, {32, 27}, {25, 27}});
                  return body || stock || magazine || grip ? Texel{p.y < 12 ? 1.0f : 0.85f, 1} : Texel{};
                }),
          SpriteLook::Stretch::Whole};
}

// The HUD's weapon icons. Three tones keep the parts apart once the picture is tinted one
// colour: faces turned up catch the light, metal sits below that, grips and woodwork darkest.
constexpr float lit = 1.0f, metal = 0.85f, furniture = 0.7f;

// The light of the weapon at p, or 0 where there is none of it.
using Silhouette = std::function<float(glm::vec2 p)>;

// Twice as wide as tall, like the HUD's icon slot, so no weapon comes out squashed.
SpriteLook weapon(const Silhouette& silhouette) {
  return {paint(96, 48,
                [&silhouette](glm::vec2 p) {
                  const float light = silhouette(p);
                  return light > 0 ? Texel{light, 1} : Texel{};
                }),
          SpriteLook::Stretch::Whole};
}

// The lower half of a trigger guard hanging below a receiver whose underside is at `top`.
bool triggerGuard(glm::vec2 p, glm::vec2 center, float top) {
  return p.y > top && insideRing(p, center, 3, 4.5f);
}

SpriteLook knife() {
  return weapon([](glm::vec2 p) {
    if (insideConvex(p, {{40, 19.5f}, {74, 19.5f}, {92, 24}, {80, 28.5f}, {40, 30}})) {
      if (insideRect(p, 44, 22, 68, 23.5f)) return furniture;  // the fuller
      return p.y < 24 ? lit : metal;                          // spine above, edge bevel below
    }
    if (roundedBox(p, {38, 24.5f}, {2, 10}, 1) < 0) return metal;  // guard
    if (glm::distance(p, {17, 24.5f}) < 1.3f || glm::distance(p, {29, 24.5f}) < 1.3f) return metal;  // rivets
    if (roundedBox(p, {23, 24.5f}, {13, 4.5f}, 2.5f) < 0) return furniture;  // handle
    if (roundedBox(p, {8, 24.5f}, {3, 5.5f}, 2) < 0) return metal;            // pommel
    return 0.0f;
  });
}

SpriteLook revolver() {
  return weapon([](glm::vec2 p) {
    const bool flute = insideRect(p, 35.5f, 17, 48.5f, 18) || insideRect(p, 35.5f, 24, 48.5f, 25);
    if (roundedBox(p, {42, 20.5f}, {8, 7.5f}, 2.5f) < 0) return flute ? furniture : p.y < 15 ? lit : metal;  // cylinder
    if (insideRect(p, 24, 13, 34, 15)) return lit;                                                      // top strap
    if (insideRect(p, 50, 15, 86, 21) || insideConvex(p, {{80, 15}, {86, 15}, {86, 12}})) return p.y < 17 ? lit : metal;
    if (insideRect(p, 50, 21, 72, 23.5f)) return metal;                        // ejector rod housing
    if (insideRect(p, 24, 15, 36, 27)) return metal;                            // frame
    if (insideConvex(p, {{23, 14.5f}, {29, 14.5f}, {24, 10}, {19, 10}})) return metal;  // hammer
    if (triggerGuard(p, {35, 28.5f}, 27) || distanceToSegment(p, {35.5f, 27}, {34, 31}) < 0.9f) return metal;
    // A grip that bends back and then down, rounded at the bottom.
    if (distanceToSegment(p, {28, 25}, {22, 34}) < 5 || distanceToSegment(p, {22, 34}, {21, 40}) < 4.5f)
      return furniture;
    return 0.0f;
  });
}

SpriteLook shotgun() {
  return weapon([](glm::vec2 p) {
    if (roundedBox(p, {62, 23}, {10, 4.5f}, 2) < 0)  // the pump, ribbed for the hand
      return insideRect(p, 54, 20, 70, 26) && std::fmod(p.x, 3.0f) < 1 ? metal : furniture;
    if (insideRect(p, 44, 17, 93, 20.5f) || insideRect(p, 91, 15.5f, 92.5f, 17)) return p.y < 18.5f ? lit : metal;
    if (insideRect(p, 44, 21, 82, 24)) return metal;  // magazine tube
    if (roundedBox(p, {35, 21.5f}, {9, 4.5f}, 1) < 0) return p.y < 19 ? lit : metal;  // receiver
    if (triggerGuard(p, {36, 27}, 26) || distanceToSegment(p, {36.5f, 26}, {35, 29.5f}) < 0.9f) return metal;
    if (insideRect(p, 2, 21, 4.5f, 34)) return metal;  // recoil pad
    if (insideConvex(p, {{27, 18}, {27, 26}, {4, 33.5f}, {4, 21.5f}})) return furniture;
    return 0.0f;
  });
}

// A short gun: a sliding stock of two rails, a chunky handguard and a straight magazine.
SpriteLook submachineGun() {
  return weapon([](glm::vec2 p) {
    if (roundedBox(p, {46, 20}, {18, 4}, 1.5f) < 0) return p.y < 18 ? lit : metal;  // receiver
    if (roundedBox(p, {68, 21.5f}, {8, 5}, 2.5f) < 0) return furniture;              // handguard
    if (insideRect(p, 50, 15, 76, 17.5f) || insideRect(p, 30, 12.5f, 35, 16)) return lit;  // cocking tube, rear drum
    if (roundedBox(p, {74.5f, 13}, {2, 3}, 1.5f) < 0) return metal;                           // hooded front sight
    if (insideRect(p, 76, 19, 84, 22) || insideRect(p, 82, 18, 86, 23)) return metal;   // barrel, muzzle nut
    if (insideConvex(p, {{49, 24}, {55, 24}, {56, 40}, {50, 40}})) return metal;         // magazine
    if (insideConvex(p, {{33, 24}, {40, 24}, {37.5f, 36}, {30.5f, 36}})) return furniture;  // grip
    if (triggerGuard(p, {43.5f, 25}, 24)) return metal;
    if (insideRect(p, 14, 17, 28, 18.5f) || insideRect(p, 14, 21.5f, 28, 23)) return metal;  // stock rails
    if (roundedBox(p, {14, 21}, {2, 7}, 1) < 0) return furniture;                            // butt plate
    return 0.0f;
  });
}

// Wood and a magazine that curves forward: an arc of a circle centred ahead of the gun.
SpriteLook assaultRifle() {
  return weapon([](glm::vec2 p) {
    const glm::vec2 fromArc = p - glm::vec2(84, 22);
    const float arc = glm::length(fromArc);
    if (arc > 28 && arc < 36 && fromArc.x < 0 && fromArc.y > 3 && fromArc.y < 0.78f * -fromArc.x) return metal;
    if (roundedBox(p, {43, 21.5f}, {17, 3.5f}, 1) < 0) return p.y < 19.5f ? lit : metal;   // receiver
    if (roundedBox(p, {68, 21.5f}, {8, 3.5f}, 1.5f) < 0) return furniture;                 // handguard
    if (insideRect(p, 58, 15.5f, 78, 18) || insideConvex(p, {{54, 18}, {60, 18}, {60, 16}, {56, 16}}))
      return lit;  // gas tube, rear sight
    if (insideConvex(p, {{81, 20}, {87, 20}, {85, 14}, {83, 14}})) return metal;   // front sight
    if (insideRect(p, 76, 19.5f, 91, 21.5f) || insideRect(p, 90, 18.5f, 94, 22.5f)) return metal;  // barrel, brake
    if (insideConvex(p, {{31, 25}, {37, 25}, {34, 35}, {28, 35}})) return furniture;  // grip
    if (triggerGuard(p, {41, 25.5f}, 25)) return metal;
    if (insideRect(p, 2, 23, 4.5f, 33.5f)) return metal;  // butt plate
    if (insideConvex(p, {{26.5f, 18.5f}, {26.5f, 25}, {4, 33}, {4, 23.5f}})) return furniture;  // stock
    return 0.0f;
  });
}

// A carry handle with daylight under it, the tall front sight and a sliding stock on its tube.
SpriteLook carbine() {
  return weapon([](glm::vec2 p) {
    if (insideRect(p, 31, 10.5f, 51, 13) || insideRect(p, 31, 9, 35, 10.5f)) return lit;  // handle, rear sight
    if (insideRect(p, 31, 13, 34, 17) || insideRect(p, 48, 13, 51, 17)) return metal;      // handle posts
    if (roundedBox(p, {42, 21}, {14, 4}, 1) < 0) return p.y < 19 ? lit : metal;            // receiver
    if (roundedBox(p, {65, 21}, {9, 4.5f}, 2.5f) < 0)                                      // vented handguard
      return insideRect(p, 58, 18.5f, 72, 23.5f) && std::fmod(p.x, 3.0f) < 1.2f ? metal : furniture;
    if (insideConvex(p, {{71, 19}, {76, 19}, {74.5f, 11}, {72.5f, 11}})) return metal;       // front sight
    if (insideRect(p, 74, 19.5f, 89, 21.5f) || insideRect(p, 88, 18.5f, 93, 22.5f))
      return metal;  // barrel, flash hider
    if (insideRect(p, 45, 25, 53, 28) || insideConvex(p, {{46, 28}, {52.5f, 28}, {54, 41}, {47.5f, 41}})) return metal;
    if (insideConvex(p, {{31, 25}, {37, 25}, {34.5f, 35}, {28.5f, 35}})) return furniture;  // grip
    if (triggerGuard(p, {40.5f, 25.5f}, 25)) return metal;
    if (insideRect(p, 18, 18, 28, 21.5f) || insideRect(p, 3, 16, 5.5f, 30.5f)) return metal;  // buffer tube, butt pad
    if (insideConvex(p, {{5, 16.5f}, {21, 17.5f}, {21, 23.5f}, {5, 30}})) return furniture;  // stock
    return 0.0f;
  });
}

// A long thin barrel, a scope on two mounts, and a bipod standing on its legs.
SpriteLook sniperRifle() {
  return weapon([](glm::vec2 p) {
    if (insideRect(p, 24, 10.5f, 56, 13.5f)) return p.y < 11.5f ? lit : metal;  // scope tube
    if (insideConvex(p, {{56, 10.5f}, {61, 8}, {66, 8}, {66, 16}, {61, 16}, {56, 13.5f}}) ||
        insideConvex(p, {{18, 8.5f}, {24, 10.5f}, {24, 13.5f}, {18, 15.5f}}) || insideRect(p, 37, 6.5f, 41, 10.5f))
      return metal;  // objective, eyepiece, turret
    if (insideRect(p, 28, 13.5f, 31, 18.5f) || insideRect(p, 45, 13.5f, 48, 18.5f)) return metal;  // mounts
    if (glm::distance(p, {27, 23}) < 1.8f) return lit;                                  // bolt knob
    if (roundedBox(p, {37, 21}, {13, 2.5f}, 1) < 0) return p.y < 20 ? lit : metal;       // action
    if (insideConvex(p, {{50, 19.5f}, {93, 20}, {93, 22}, {50, 23}}) || insideRect(p, 89, 19, 94, 23)) return metal;
    if (glm::distance(p, {58, 27.5f}) < 2 || distanceToSegment(p, {58, 27.5f}, {53, 41}) < 1 ||
        distanceToSegment(p, {58, 27.5f}, {63, 41}) < 1)
      return metal;  // bipod
    if (triggerGuard(p, {36, 27}, 27)) return metal;
    if (insideRect(p, 2, 18.5f, 4, 32.5f)) return metal;  // butt pad
    if (roundedBox(p, {43, 24.5f}, {19, 2.5f}, 2) < 0 || insideConvex(p, {{4, 19}, {24, 21.5f}, {24, 28}, {4, 32}}) ||
        insideConvex(p, {{25, 24}, {32, 24}, {29.5f, 33}, {23.5f, 32}}))
      return furniture;  // fore-end, butt and grip
    return 0.0f;
  });
}

// A segmented oval body under its fuze, the lever down its side and the pull ring on its pin.
SpriteLook grenade() {
  return weapon([](glm::vec2 p) {
    if (insideEllipse(p, {48, 29}, {11, 13.5f})) {
      const bool groove = std::abs(p.y - 24) < 0.6f || std::abs(p.y - 30) < 0.6f || std::abs(p.y - 36) < 0.6f ||
                          std::abs(p.x - 42.5f) < 0.6f || std::abs(p.x - 48) < 0.6f || std::abs(p.x - 53.5f) < 0.6f;
      if (groove) return furniture;
      return glm::distance(p, {44, 22}) < 4.5f ? lit : metal;
    }
    if (roundedBox(p, {48, 10.5f}, {4.5f, 2}, 1) < 0) return lit;  // fuze cap
    if (insideRect(p, 44, 11, 52, 16)) return metal;               // fuze
    if (distanceToSegment(p, {52, 9.5f}, {58.5f, 13}) < 1.3f || distanceToSegment(p, {58.5f, 13}, {61, 20}) < 1.3f ||
        distanceToSegment(p, {61, 20}, {60, 32}) < 1.3f)
      return metal;  // lever
    if (insideRect(p, 37, 12, 44, 13.5f) || insideRing(p, {34, 13}, 2.5f, 4)) return metal;  // pin and ring
    return 0.0f;
  });
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool containsAny(const std::string& name, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

// Weapon codes are too short to trust inside other words ("snake", "makeup"), so a code counts
// only at the start of one of the name's words, and only if it ends there or where the word
// turns between letters and digits: "ak47", "m4a1" and "mp5k" are theirs, "akimbo" is not.
bool hasCode(std::string_view name, std::initializer_list<std::string_view> codes) {
  const auto kind = [](char c) { return c >= '0' && c <= '9' ? 0 : c >= 'a' && c <= 'z' ? 1 : 2; };
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("_- ", start), name.size());
    const std::string_view word = name.substr(start, end - start);
    for (const std::string_view code : codes)
      if (word.starts_with(code) && (word.size() == code.size() || kind(word[code.size()]) != kind(code.back())))
        return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<SpriteLook> SpriteLibrary::look(std::string_view rawName) {
  const std::string name = lowerCase(rawName);
  if (name.empty()) return std::nullopt;
  if (containsAny(name, {"blood", "vignette", "damage"})) return vignette();
  if (containsAny(name, {"splash", "menu", "background"})) return backdrop();
  if (containsAny(name, {"lens"})) return scopeLens();
  if (containsAny(name, {"hit_arc"})) return hitArc();
  if (containsAny(name, {"arrow", "chevron", "pointer"})) return chevron();
  if (containsAny(name, {"joystick", "ring"})) return ring();
  if (containsAny(name, {"round", "circle", "knob", "dot"})) return disc();
  if (containsAny(name, {"bar", "slider", "progress", "health"})) return gloss();
  if (containsAny(name, {"button", "panel", "frame", "box"})) return rounded(name.find("panel") != std::string::npos ? 0.06f : 0.2f);
  if (containsAny(name, {"knife"})) return knife();
  if (containsAny(name, {"grenade"})) return grenade();
  if (containsAny(name, {"revolver"})) return revolver();
  if (containsAny(name, {"pistol"})) return pistol();
  if (containsAny(name, {"shotgun"})) return shotgun();
  if (containsAny(name, {"sniper", "scope"})) return sniperRifle();
  if (containsAny(name, {"carbine"}) || hasCode(name, {"m4"})) return carbine();
  if (hasCode(name, {"smg", "mp5"})) return submachineGun();
  if (hasCode(name, {"ak"})) return assaultRifle();
  if (containsAny(name, {"gun", "rifle", "weapon"})) return rifle();
  return std::nullopt;
}

SpriteLibrary::~SpriteLibrary() {
  for (const auto& [name, sprite] : sprites_)
    if (sprite) renderer_.destroyTexture(sprite->texture);
}

const SpriteLibrary::Sprite* SpriteLibrary::find(const std::string& name) {
  auto found = sprites_.find(name);
  if (found == sprites_.end()) {
    std::optional<Sprite> sprite;
    if (std::optional<SpriteLook> l = look(name))
      sprite = Sprite{renderer_.createTexture(l->image), l->stretch, l->border};
    found = sprites_.emplace(name, sprite).first;
  }
  return found->second ? &*found->second : nullptr;
}

std::size_t SpriteLibrary::textureCount() const {
  return static_cast<std::size_t>(std::count_if(sprites_.begin(), sprites_.end(), [](const auto& s) { return s.second.has_value(); }));
}

}  // namespace platform::render
