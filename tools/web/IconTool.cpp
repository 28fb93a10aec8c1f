// commando_icons OUT_DIR: draws the page's home-screen icons (icon-192.png, icon-512.png) with
// the game's own picture code: a sight's ring, cross and dot on the olive of the menus.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/render/Image.h"

namespace {

using platform::render::Image;

// How much of the pixel at (x, y) of a `side` picture a shape covers, from 4x4 samples.
template <class Inside>
float coverage(int x, int y, int side, Inside inside) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      // Centred coordinates from -1 to 1.
      const float u = ((x + (sx + 0.5f) / 4) / side) * 2 - 1;
      const float v = ((y + (sy + 0.5f) / 4) / side) * 2 - 1;
      hits += inside(u, v) ? 1 : 0;
    }
  return hits / 16.0f;
}

glm::u8vec4 mix(glm::u8vec4 under, glm::u8vec4 over, float amount) {
  const glm::vec4 a(under), b(over);
  return glm::u8vec4(glm::round(a + (b - a) * amount));
}

Image icon(int side) {
  const glm::u8vec4 olive{29, 36, 23, 255}, sand{232, 228, 208, 255}, brass{200, 176, 64, 255};
  Image image(side, side, olive);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      glm::u8vec4 c = olive;
      const float ring = coverage(x, y, side, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        return r > 0.50f && r < 0.60f;
      });
      const float cross = coverage(x, y, side, [](float u, float v) {
        const float au = std::abs(u), av = std::abs(v);
        const bool arm = (au < 0.035f && av > 0.22f && av < 0.78f) || (av < 0.035f && au > 0.22f && au < 0.78f);
        return arm;
      });
      const float dot = coverage(x, y, side, [](float u, float v) { return u * u + v * v < 0.07f * 0.07f; });
      c = mix(c, sand, std::max(ring, cross));
      c = mix(c, brass, dot);
      image.setPixel(x, y, c);
    }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: commando_icons OUT_DIR\n");
    return 2;
  }
  try {
    for (const int side : {192, 512}) icon(side).savePng(std::string(argv[1]) + "/icon-" + std::to_string(side) + ".png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "commando_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
