/*
 * Checks that pictures survive encoding to PNG, saving and loading, and that bad input ends in a
 * RenderError. A small patterned image serves as the known original, and its pixels are compared
 * after each round trip. The rest feeds in garbage, missing paths and sizes beyond the limit.
 */
#include "platform/render/Image.h"

#include "platform/render/RenderError.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace platform::render {
namespace {

Image checker() {
  // Each coloured pixel depends on its column and row, so swapped axes or flipped rows would show
  // in a comparison. The largest values, 4 * 50 and 2 * 100, still fit in a byte.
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

TEST(Image, SavePngWritesAFileThatLoadsBack) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("render-image-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "checker.png").string();
  checker().savePng(path);
  // 4 + 2 is even, so this is one of the coloured, half-transparent pixels and not plain black.
  EXPECT_EQ(Image::loadFile(path).pixel(4, 2), checker().pixel(4, 2));
  // No partial file may remain beside the finished one.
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
    // 0x000186A0 is 100000, written with its highest byte first, once for the width and once for
    // the height.
    png[i] = 0x00, png[i + 1] = 0x01, png[i + 2] = 0x86, png[i + 3] = 0xA0;
  }
  EXPECT_THROW(Image::decode(png), RenderError);
}

}  // namespace
}  // namespace platform::render
