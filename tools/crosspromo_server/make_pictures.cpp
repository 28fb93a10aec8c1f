// Draws the reference server's pictures from its games file: for each game an icon
// (128 x 128) and a large picture (512 x 256) in the game's colour, with its title.
//
//   build/release/tools/crosspromo_server/crosspromo_pictures tools/crosspromo_server/games.json
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Utf8.h"

using platform::render::Font;
using platform::render::Image;

namespace {

// Goes from a at t = 0 to b at t = 1. Channels are clamped before the conversion because callers
// pass colours brightened by 1.1, and fractions are cut off: 0.5 becomes 127.
glm::u8vec4 mix(glm::vec3 a, glm::vec3 b, float t) {
  const glm::vec3 c = a + (b - a) * t;
  return {static_cast<std::uint8_t>(std::clamp(c.x, 0.0f, 1.0f) * 255), static_cast<std::uint8_t>(std::clamp(c.y, 0.0f, 1.0f) * 255),
          static_cast<std::uint8_t>(std::clamp(c.z, 0.0f, 1.0f) * 255), 255};
}

// A sky in the game's colour over dark hills, a sun, and a crosshair.
void backdrop(Image& image, glm::vec3 colour) {
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / h;
      // The two waves move the ridge between 0.59 and 0.85 of the height, so neither hill nor 1 -
      // hill, the divisors below, can reach zero.
      const float hill = 0.72f - 0.08f * std::sin(fx * 9.0f) - 0.05f * std::sin(fx * 23.0f + 1.0f);
      glm::u8vec4 p = fy > hill ? mix(colour * 0.25f, colour * 0.1f, (fy - hill) / (1 - hill))
                                : mix(colour * 1.1f, colour * 0.55f, fy / hill);
      // Both offsets are measured in image widths, which keeps the sun round in the wide picture
      // too. Its radius is the root of 0.006, about 0.077 of the width, or some 40 pixels at 512.
      const float sx = fx - 0.75f, sy = (fy - 0.3f) * h / w;
      if (sx * sx + sy * sy < 0.006f) p = mix(glm::vec3(1, 0.95f, 0.8f), colour, 0.15f);
      image.setPixel(x, y, p);
    }
  // The icon gets r = 25 around x = 32, so the arms, 6 pixels longer than the ring, start at x =
  // 1. Nothing is clipped here; other image sizes need this margin checked again.
  const int cx = w / 4, cy = h / 2, r = std::min(w, h) / 5;
  // Half-degree steps move less than a pixel at the radii used, so the ring, three pixels thick,
  // has no gaps.
  for (int a = 0; a < 720; ++a) {
    const float t = a * 3.14159265f / 360;
    for (int k = 0; k < 3; ++k)
      image.setPixel(cx + static_cast<int>((r - k) * std::cos(t)), cy + static_cast<int>((r - k) * std::sin(t)), {20, 20, 20, 255});
  }
  for (int d = -r - 6; d <= r + 6; ++d)
    for (int k = -1; k <= 1; ++k) {
      image.setPixel(cx + d, cy + k, {20, 20, 20, 255});
      image.setPixel(cx + k, cy + d, {20, 20, 20, 255});
    }
}

// Light text centred on `y`, shrunk to fit the width.
void title(Image& image, Font& font, const std::string& text, float size, int y) {
  const auto codepoints = platform::render::decodeUtf8(text);
  while (font.measure(text, size).x > image.width() * 0.92f && size > 8) size -= 1;
  // Shrinking stops at about size 8, so a very long text can still be too wide; the pen then
  // starts left of the image.
  float pen = (image.width() - font.measure(text, size).x) / 2;
  // Puts the middle of the line, not its baseline, on y: an ascent of 24 and a descent of 6 set
  // the baseline 9 below y, and the text reaches 15 to either side.
  const float baseline = y + (font.ascent(size) - font.descent(size)) / 2;
  for (char32_t c : codepoints) {
    const Font::AtlasGlyph& g = font.atlasGlyph(c, size);
    const Font::Atlas& atlas = font.atlas();
    for (int gy = 0; gy < g.size.y; ++gy)
      for (int gx = 0; gx < g.size.x; ++gx) {
        const int x = static_cast<int>(pen + g.offset.x) + gx, yy = static_cast<int>(baseline + g.offset.y) + gy;
        // Drops the parts of glyphs that overhang the image, before any pixel is read or written.
        if (x < 0 || yy < 0 || x >= image.width() || yy >= image.height()) continue;
        const float cover = atlas.texels[(g.position.y + gy) * atlas.width + g.position.x + gx] / 255.0f;
        const glm::u8vec4 under = image.pixel(x, yy);
        // Moves each channel towards 250 by the glyph's coverage: 20 at half coverage becomes 135,
        // which gives smooth edges over the backdrop.
        const auto blend = [&](std::uint8_t u) { return static_cast<std::uint8_t>(u + (250 - u) * cover); };
        image.setPixel(x, yy, {blend(under.x), blend(under.y), blend(under.z), 255});
      }
    pen += font.advance(c, size);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: crosspromo_pictures GAMES.json\n";
    return 2;
  }
  try {
    // A file that cannot be opened leaves the text empty; the parser then throws, and the program
    // ends with status 2.
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, true, true);
    // The same folder beside the games file from which PromoCatalogue loads, with file names taken
    // from the same "icon" and "picture" keys.
    const auto folder = std::filesystem::path(argv[1]).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    auto font = Font::loadFile(Font::defaultBoldPath);
    for (const auto& game : root.at("games")) {
      const auto c = game.at("colour");
      const glm::vec3 colour{c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
      const std::string name = game.at("title").get<std::string>();
      Image icon(128, 128);
      backdrop(icon, colour);
      // The small icon has room for the first word only. A title without a space is used whole, as
      // find() then returns npos.
      title(icon, *font, name.substr(0, name.find(' ')), 26, 100);
      icon.savePng((folder / game.at("icon").get<std::string>()).string());
      Image large(512, 256);
      backdrop(large, colour);
      title(large, *font, name, 46, 200);
      large.savePng((folder / game.at("picture").get<std::string>()).string());
    }
  } catch (const std::exception& e) {
    std::cerr << "crosspromo_pictures: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
