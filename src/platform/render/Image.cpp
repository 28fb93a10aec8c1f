#include "platform/render/Image.h"

#include "platform/render/RenderError.h"

#include <zlib.h>

// A private copy of stb_image: nothing else in the program can clash with its symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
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

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  putU32(out, std::uint32_t(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + typeAt, uInt(out.size() - typeAt));
  putU32(out, std::uint32_t(crc));
}

}  // namespace

Image::Image(int width, int height, glm::u8vec4 fill) {
  // Checked before anything is allocated. The largest size allowed, 8192 by 8192, takes
  // 268,435,456 bytes; a side of 0 is accepted and gives an empty image.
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
  // stb takes the length as an int, so a longer buffer has to be refused before the cast below.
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
  // The final 4 makes stb expand every source format to RGBA, whatever `channels` reports. The
  // unique_ptr frees stb's buffer even if building the Image throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw RenderError("cannot decode " + name + ": " + stbi_failure_reason());
  Image image(w, h);
  // Both buffers hold w * h * 4 bytes without row padding, so one copy is enough.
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

// Each row is filtered by its left neighbour (PNG's "Sub") and deflated by zlib at a fast
// level, one row at a time: no second copy of the picture, and a 1280x720 screenshot takes
// about 8 ms where trying every filter on every row with stb's compressor took 55 to 65.
std::vector<std::uint8_t> Image::encodePng() const {
  if (empty()) throw RenderError("cannot encode an empty image as PNG");
  z_stream z{};
  if (deflateInit(&z, 3) != Z_OK) throw RenderError("PNG encoding failed: no memory for zlib");
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> row(1 + rowBytes), data, block(1 << 16);
  row[0] = 1;  // Sub
  auto deflateInto = [&](int flush) {
    int result = Z_OK;
    do {
      z.next_out = block.data();
      z.avail_out = uInt(block.size());
      result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) throw RenderError("PNG encoding failed");
      data.insert(data.end(), block.data(), block.data() + (block.size() - z.avail_out));
    } while (z.avail_out == 0);
    return result;
  };
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* pixels = &pixels_[static_cast<std::size_t>(y) * rowBytes];
    std::memcpy(&row[1], pixels, std::min<std::size_t>(4, rowBytes));
    for (std::size_t i = 4; i < rowBytes; ++i) row[1 + i] = std::uint8_t(pixels[i] - pixels[i - 4]);
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    deflateInto(Z_NO_FLUSH);
  }
  while (deflateInto(Z_FINISH) != Z_STREAM_END) {
  }

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.reserve(out.size() + 3 * 12 + 13 + data.size());
  std::vector<std::uint8_t> header;
  putU32(header, std::uint32_t(width_));
  putU32(header, std::uint32_t(height_));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", data);
  putChunk(out, "IEND", {});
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
  // Pixel (1, 2) of an image 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
  std::memcpy(&p, &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4], 4);
  return p;
}

void Image::setPixel(int x, int y, glm::u8vec4 rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw RenderError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
  std::memcpy(&pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4], &rgba, 4);
}

}  // namespace platform::render
