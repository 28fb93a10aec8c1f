#include "platform/render/Image.h"

#include "platform/render/RenderError.h"

// Private copies of stb: nothing else in the program can clash with these symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS platform_render_deflate

#include <zlib.h>

#include <cstdlib>

// PNG data compressed by zlib at a fast level instead of stb's own compressor: a 1280x720
// screenshot encodes in 8 to 19 ms instead of 29 to 36 ms, and the files come out smaller.
// The buffer is malloc'd, as stb frees it.
static unsigned char* platform_render_deflate(unsigned char* data, int length, int* outLength, int) {
  uLongf size = compressBound(uLong(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, uLong(length), 3) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  return out;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <filesystem>
#include "platform/app/InputFiles.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace platform::render {
namespace {

// Every row filtered by its left neighbour: stb's default tries all five filters on every
// row, which costs more than it saves. Set once, before any encoder thread runs.
[[maybe_unused]] const bool kPngSettings = [] {
  stbi_write_force_png_filter = 1;
  return true;
}();

}  // namespace

Image::Image(int width, int height, glm::u8vec4 fill) {
  if (width < 0 || height < 0 || width > maxSide || height > maxSide)
    throw RenderError("image size " + std::to_string(width) + "x" + std::to_string(height) +
                      " is out of range");
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], &fill, 4);
}

Image Image::decode(std::span<const std::uint8_t> bytes, const std::string& name, int limit) {
  limit = std::min(limit, maxSide);
  if (bytes.empty()) throw RenderError("cannot decode " + name + ": no data");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw RenderError("cannot decode " + name + ": too large");
  const auto length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Check the header before decoding so a hostile size never reaches the allocator.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
    throw RenderError("cannot decode " + name + ": " + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > limit || h > limit)
    throw RenderError("cannot decode " + name + ": " + std::to_string(w) + "x" + std::to_string(h) +
                      " is larger than " + std::to_string(limit) + " pixels a side");
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw RenderError("cannot decode " + name + ": " + stbi_failure_reason());
  Image image(w, h);
  std::memcpy(image.pixels_.data(), data.get(), image.pixels_.size());
  return image;
}

Image Image::loadFile(const std::string& path) {
  std::string file;
  try {
    file = app::readInputFile(path, app::files::kImage);
  } catch (const app::InputFileError& e) {
    throw RenderError("cannot open image '" + path + "': " + e.what());
  }
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  return decode(bytes, "'" + path + "'");
}

std::vector<std::uint8_t> Image::encodePng() const {
  if (empty()) throw RenderError("cannot encode an empty image as PNG");
  std::vector<std::uint8_t> out;
  const auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    static_cast<std::vector<std::uint8_t>*>(context)->insert(
        static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &out, width_, height_, 4, pixels_.data(), width_ * 4))
    throw RenderError("PNG encoding failed");
  return out;
}

void Image::savePng(const std::string& path) const {
  const std::vector<std::uint8_t> png = encodePng();
  // Beside the target and renamed over it, and only over a regular file or nothing: a
  // screenshot named after a device never replaces the device.
  try {
    app::writeOutputFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const app::OutputFileError& e) {
    throw RenderError("cannot write PNG '" + path + "': " + e.what());
  }
}

glm::u8vec4 Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw RenderError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
  glm::u8vec4 p;
  std::memcpy(&p, &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4], 4);
  return p;
}

void Image::setPixel(int x, int y, glm::u8vec4 rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw RenderError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
  std::memcpy(&pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4], &rgba, 4);
}

}  // namespace platform::render
