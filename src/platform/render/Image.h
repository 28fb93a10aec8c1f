#pragma once
#include "platform/render/Glm.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::render {

// An RGBA8 picture on the CPU, rows from the top down: textures, pictures from web replies,
// screenshots. Decoding goes through stb_image, PNG encoding through zlib; failures throw
// RenderError naming the file and the reason, and leave nothing half-made.
class Image {
 public:
  // Pictures larger than this on either side are refused rather than allocated.
  static constexpr int maxSide = 8192;

  Image() = default;
  Image(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});

  // PNG, JPEG, BMP, TGA or GIF (first frame) bytes, at most `limit` pixels a side (which
  // is itself held to maxSide).
  static Image decode(std::span<const std::uint8_t> bytes, const std::string& name = "image data",
                      int limit = maxSide);
  static Image loadFile(const std::string& path);

  std::vector<std::uint8_t> encodePng() const;
  // Written beside `path` first and then renamed over it, so a reader never sees half a file.
  void savePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  glm::u8vec4 pixel(int x, int y) const;
  void setPixel(int x, int y, glm::u8vec4 rgba);
  // width * height * 4 bytes, top row first.
  std::span<const std::uint8_t> bytes() const { return pixels_; }
  std::span<std::uint8_t> bytes() { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform::render
