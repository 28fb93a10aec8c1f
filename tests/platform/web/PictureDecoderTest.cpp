#include <gtest/gtest.h>

#include "platform/web/PictureDecoder.h"
#include "support/WebFixture.h"

using namespace platform;

namespace {
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

TEST(PictureDecoder, DecodesPngWithinTheSideLimit) {
  const render::Image picture = web::decodePicture(bytesOf(testing_support::pngOf(64, 32)), 64);
  EXPECT_EQ(picture.width(), 64);
  EXPECT_EQ(picture.height(), 32);
  EXPECT_EQ(picture.pixel(10, 10), glm::u8vec4(200, 40, 40, 255));
}

TEST(PictureDecoder, RefusesWhatIsNotASmallEnoughPngOrJpeg) {
  const std::string png = testing_support::pngOf(64, 32);
  struct Case {
    const char* what;
    std::string bytes;
    int maxSide;
  } cases[] = {
      {"nothing", "", 2048},
      {"text", R"({"pakagenname":"com.a.b"})", 2048},
      {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", 2048},
      {"a BMP", "BM" + std::string(60, '\0'), 2048},
      {"a PNG cut short", png.substr(0, png.size() / 2), 2048},
      {"a PNG wider than allowed", png, 63},
      {"a header claiming 20000 x 20000", testing_support::pngHeaderClaiming(20000, 20000), 2048},
      {"a header claiming 4 billion pixels a side", testing_support::pngHeaderClaiming(0xfffffff0u, 1), 2048},
      {"a JPEG start and nothing else", "\xff\xd8\xff\xe0", 2048},
  };
  for (const Case& c : cases) EXPECT_THROW(web::decodePicture(bytesOf(c.bytes), c.maxSide), std::exception) << c.what;
}
