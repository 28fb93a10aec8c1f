#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "platform/web/PictureDecoder.h"
#include "support/JpegWriter.h"
#include "support/WebFixture.h"

using namespace platform;

namespace {
// A view without a copy. Passing a temporary string is fine within one call, as it lives until the
// full expression ends, but the span must not be stored.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A JPEG of one colour, baseline, progressive as encoders write it, or progressive with a
// scan for every coefficient of every component (about 190 scans).
enum class Scans { Baseline, Progressive, OnePerCoefficient };
std::string jpegOf(int width, int height, glm::u8vec3 fill, Scans scans) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {fill.x, fill.y, fill.z});
  testing_support::JpegOptions options;
  options.progressive = scans == Scans::Progressive;
  if (scans == Scans::OnePerCoefficient) options.scans = testing_support::scanPerCoefficient();
  return testing_support::jpegOf(width, height, rgb, options);
}

// A picture of the fuzz corpus, without the byte that picks the side limit there.
std::string corpusPicture(const std::string& name) {
  std::ifstream in(std::filesystem::path(COMMANDO_PICTURES) / name, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened reads as empty, and substr(1) on an empty string would throw.
  return bytes.empty() ? bytes : bytes.substr(1);
}

// JPEG is lossy, so even a plain colour may come back a little off; up to 3 steps per channel are
// accepted.
bool near(glm::u8vec4 a, glm::u8vec4 b) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > 3) return false;
  return true;
}
}  // namespace

TEST(PictureDecoder, DecodesPngAndJpegWithinTheSideLimit) {
  // The width equals the limit of 64, which shows that the limit itself is still allowed.
  const render::Image png = web::decodePicture(bytesOf(testing_support::pngOf(64, 32)), 64);
  EXPECT_EQ(png.width(), 64);
  EXPECT_EQ(png.height(), 32);
  EXPECT_EQ(png.pixel(10, 10), glm::u8vec4(200, 40, 40, 255));
  for (Scans scans : {Scans::Baseline, Scans::Progressive}) {
    const render::Image jpeg = web::decodePicture(bytesOf(jpegOf(40, 24, {30, 160, 220}, scans)), 64);
    // The last pixel of the last row, so a picture decoded only in part would show.
    EXPECT_EQ(jpeg.width(), 40);
    EXPECT_EQ(jpeg.height(), 24);
    EXPECT_TRUE(near(jpeg.pixel(39, 23), {30, 160, 220, 255})) << int(scans);
  }
}

TEST(PictureDecoder, EveryKindOfPngComesOutAsRgba) {
  struct Case {
    const char* file;
    int width, height;
    int x, y;
    glm::u8vec4 pixel;
  } cases[] = {
      {"rgba8.png", 8, 6, 1, 2, {30, 80, 128, 200}},
      {"rgb16.png", 4, 3, 1, 1, {35, 47, 117, 255}},  // 16 bits scaled, not gamma-converted
      {"gray1.png", 16, 4, 0, 0, {255, 255, 255, 255}},
      {"palette4.png", 8, 4, 1, 0, {0, 255, 0, 128}},
      {"interlaced.png", 8, 8, 3, 5, {96, 160, 77, 255}},
  };
  // Compared exactly, since PNG loses nothing. Alpha values of 200 and 128 must survive, while
  // pictures without transparency come out with 255.
  for (const Case& c : cases) {
    const render::Image p = web::decodePicture(bytesOf(corpusPicture(c.file)), 2048);
    EXPECT_EQ(p.width(), c.width) << c.file;
    EXPECT_EQ(p.height(), c.height) << c.file;
    EXPECT_EQ(p.pixel(c.x, c.y), c.pixel) << c.file;
  }
}

TEST(PictureDecoder, RefusesWhatIsNotASmallEnoughSoundPngOrJpeg) {
  const std::string png = testing_support::pngOf(64, 32);
  // Also used cut short below. On an early end of data libjpeg by default only warns and makes up
  // the rest, so the decoder must treat that as an error itself.
  const std::string jpeg = jpegOf(64, 32, {10, 20, 30}, Scans::Baseline);
  std::string badCrc = png;
  // The 8-byte signature, 4 of length, 4 of type and 13 of header data put the check value at
  // bytes 29 to 32. Flipping one bit there leaves the header's content intact.
  badCrc[30] ^= 0x40;  // in the header chunk's check value
  struct Case {
    const char* what;
    std::string bytes;
    int maxSide;
    const char* says;
  } cases[] = {
      {"nothing", "", 2048, "neither PNG nor JPEG"},
      {"text", R"({"pakagenname":"com.a.b"})", 2048, "neither PNG nor JPEG"},
      {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", 2048, "neither PNG nor JPEG"},
      {"a BMP", "BM" + std::string(60, '\0'), 2048, "neither PNG nor JPEG"},
      {"a PNG cut short", png.substr(0, png.size() / 2), 2048, "PNG"},
      {"a PNG whose header fails its check", badCrc, 2048, "PNG"},
      {"a PNG wider than allowed", png, 63, "64x32 is larger than 63 pixels a side"},
      {"a header claiming 20000 x 20000", testing_support::pngHeaderClaiming(20000, 20000), 2048, "PNG"},
      {"a header claiming 4 billion pixels a side", testing_support::pngHeaderClaiming(0xfffffff0u, 1), 2048, "PNG"},
      {"a JPEG start and nothing else", "\xff\xd8\xff\xe0", 2048, "JPEG"},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() - 40), 2048, "JPEG"},
      {"a JPEG wider than allowed", jpeg, 32, "64x32 is larger than 32 pixels a side"},
      {"a JPEG with a scan for every coefficient", jpegOf(16, 16, {1, 2, 3}, Scans::OnePerCoefficient), 2048,
       "scans"},
      // Found by the fuzzer: a Huffman table that lists more codes than a table holds.
      {"a JPEG with an overfull Huffman table", corpusPicture("crash-jpeg-overfull-huffman-table.jpg"), 2048, "JPEG"},
  };
  // Each message need only contain the given words. An exception that is not a std::runtime_error
  // is not caught here and fails the test.
  for (const Case& c : cases) {
    try {
      web::decodePicture(bytesOf(c.bytes), c.maxSide);
      ADD_FAILURE() << c.what << " was decoded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

namespace {
void putBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}
void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  putBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}
// A `side` x `side` RGBA PNG whose one compressed stream holds its rows and then `extra`
// bytes of zeros more than the picture needs.
std::string pngWithExtraData(std::uint32_t side, std::size_t extra) {
  std::string raw;
  for (std::uint32_t y = 0; y < side; ++y) raw += '\0' + std::string(side * 4, '\x7f');
  raw += std::string(extra, '\0');
  uLongf packed = compressBound(raw.size());
  std::string z(packed, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  z.resize(packed);
  std::string png = "\x89PNG\r\n\x1a\n", header;
  putBigEndian(header, side);
  putBigEndian(header, side);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", z);
  putChunk(png, "IEND", "");
  return png;
}
}  // namespace

TEST(PictureDecoder, PixelDataInflatesToNoMoreThanThePictureNeedsAndTheCap) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t cap;
    const char* says;  // "" when it decodes
  } cases[] = {
      {"a sound 16 x 16 picture", pngWithExtraData(16, 0), 24u << 20, ""},
      {"16 x 16 pixels and 16 MB of zeros in the same stream", pngWithExtraData(16, 16u << 20), 24u << 20,
       "inflates to more than the 1040 bytes its size needs"},
      {"a picture whose pixels need more than the cap", pngWithExtraData(64, 0), 4096,
       "would inflate to 16448 bytes, more than the 4096 allowed"},
      {"a 2048 x 2048 picture within the cap", testing_support::pngOf(2048, 2048), 24u << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    web::PictureLimits limits;
    limits.maxInflatedBytes = c.cap;
    try {
      const render::Image p = web::decodePicture(bytesOf(c.bytes), limits);
      EXPECT_STREQ(c.says, "");
      EXPECT_GT(p.width(), 0);
    } catch (const std::runtime_error& e) {
      EXPECT_NE(*c.says, 0) << e.what();
      if (*c.says) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      }
    }
  }
}
