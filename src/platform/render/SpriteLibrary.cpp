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
                  const float guard = glm::distance(p, glm::vec2(31, 16));
                  const bool trigger = p.y > 14 && guard < 6 && guard > 4;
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

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool containsAny(const std::string& name, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

}  // namespace

std::optional<SpriteLook> SpriteLibrary::look(std::string_view rawName) {
  const std::string name = lowerCase(rawName);
  if (name.empty()) return std::nullopt;
  if (containsAny(name, {"blood", "vignette", "damage"})) return vignette();
  if (containsAny(name, {"splash", "menu", "background"})) return backdrop();
  if (containsAny(name, {"joystick", "ring"})) return ring();
  if (containsAny(name, {"round", "circle", "knob", "dot"})) return disc();
  if (containsAny(name, {"bar", "slider", "progress", "health"})) return gloss();
  if (containsAny(name, {"button", "panel", "frame", "box"})) return rounded(name.find("panel") != std::string::npos ? 0.06f : 0.2f);
  if (containsAny(name, {"pistol"})) return pistol();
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
