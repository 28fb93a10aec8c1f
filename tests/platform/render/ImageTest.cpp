/*
 * Checks that images survive a trip through PNG bytes and files, and that bad input ends in a
 * RenderError. Images are built pixel by pixel, encoded, decoded again and compared with the
 * original. One test also walks the encoded bytes chunk by chunk with its own CRC and big-endian
 * reader, so a mistake shared by encoder and decoder can still show up. The failure tests feed in
 * garbage, bad paths, out-of-range coordinates and oversized dimensions.
 */
#include "platform/render/Image.h"

#include "platform/render/RenderError.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace platform::render {
namespace {

// Even squares get a colour that depends on their position, so swapped axes or channels show up;
// odd squares stay opaque black. The largest products, 4 * 50 and 2 * 100, both fit in a byte.
// Pixel (4, 2) has an even sum and becomes {200, 200, 200, 128}.
Image checker() {
  Image image(5, 3, {0, 0, 0, 255});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      if ((x + y) % 2 == 0)
        image.setPixel(x, y,
                       {static_cast<std::uint8_t>(x * 50), 200, static_cast<std::uint8_t>(y * 100), 128});
  return image;
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
  const Image original = checker();
  const Image decoded = Image::decode(original.encodePng());
  ASSERT_EQ(decoded.width(), 5);
  ASSERT_EQ(decoded.height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(decoded.pixel(x, y), original.pixel(x, y)) << x << "," << y;
}

// The CRC-32 PNG puts after each chunk, bit by bit.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is mixed in only when the bit
    // shifted out was set.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         bytes[at + 3];
}

TEST(Image, PngOfAnySizeKeepsEveryPixelAndEveryChunkChecksOut) {
  // Noise: every byte differs from its left neighbour by any amount, so the row filter wraps
  // round in both directions, and the compressed data outgrows one output block.
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {1, 7}, {2, 2}, {333, 5}, {700, 100}};
  // Declared outside the loop, so each size gets different noise while every run repeats the same
  // bytes.
  std::uint32_t seed = 12345;
  for (const auto size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Image original(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence well defined.
        seed = seed * 1664525u + 1013904223u;
        original.setPixel(x, y, {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8),
                                 std::uint8_t(y % 2 ? 255 : seed)});
      }
    const std::vector<std::uint8_t> png = original.encodePng();
    const Image decoded = Image::decode(png);
    ASSERT_EQ(decoded.width(), size.width);
    ASSERT_EQ(decoded.height(), size.height);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        ASSERT_EQ(decoded.pixel(x, y), original.pixel(x, y)) << x << "," << y;
    std::vector<std::string> chunks;
    // The chunks start after the 8-byte signature. Each has 12 bytes around its data: length, type
    // and CRC, 4 bytes apiece. IHDR holds 13 bytes, so the walk goes from 8 to 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
      const std::uint32_t length = bigEndian(png, at);
      ASSERT_LE(at + 12 + length, png.size());
      chunks.emplace_back(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8));
      // The CRC covers type and data but not the length field, hence the start at + 4 and the size
      // 4 + length.
      EXPECT_EQ(bigEndian(png, at + 8 + length), crc32Of(&png[at + 4], 4 + length)) << chunks.back();
      at += 12 + length;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  }
}

TEST(Image, SavePngWritesAFileThatLoadsBack) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("render-image-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "checker.png").string();
  checker().savePng(path);
  EXPECT_EQ(Image::loadFile(path).pixel(4, 2), checker().pixel(4, 2));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::filesystem::remove_all(dir);
}

TEST(Image, BadInputGivesAClearErrorNamingIt) {
  const std::uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
  try {
    Image::decode(garbage, "reply from the ad server");
    FAIL() << "garbage decoded";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("reply from the ad server"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Image::decode({}), RenderError);
  EXPECT_THROW(Image::loadFile("/nonexistent/picture.png"), RenderError);
  EXPECT_THROW(checker().savePng("/nonexistent/dir/shot.png"), RenderError);
  // Columns run from 0 to 4, so 5 is the first one outside.
  EXPECT_THROW(checker().pixel(5, 0), RenderError);
  EXPECT_THROW(Image(Image::maxSide + 1, 1), RenderError);
}

TEST(Image, RefusesPicturesThatClaimAHugeSizeBeforeDecoding) {
  // A valid PNG header claiming 100000 x 100000 pixels must not reach the allocator.
  std::vector<std::uint8_t> png = Image(1, 1).encodePng();
  // IHDR width and height are big-endian at bytes 16..23.
  for (int i : {16, 20}) {
    // 0x000186A0 is 65536 + 34304 + 160 = 100000.
    png[i] = 0x00, png[i + 1] = 0x01, png[i + 2] = 0x86, png[i + 3] = 0xA0;
  }
  EXPECT_THROW(Image::decode(png), RenderError);
}

}  // namespace
}  // namespace platform::render
