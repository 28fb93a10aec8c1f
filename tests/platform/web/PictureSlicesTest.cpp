// A picture decoded in slices (the build without threads decodes a bounded piece per frame)
// ends exactly as the one-shot decode does: the same pixels, byte for byte, or the same
// refusal, whatever the slice and wherever the input is cut or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/web/PictureDecoder.h"
#include "support/JpegWriter.h"
#include "support/WebFixture.h"

using namespace platform;

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string corpusPicture(const std::string& name) {
  std::ifstream in(std::filesystem::path(COMMANDO_PICTURES) / name, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return bytes.empty() ? bytes : bytes.substr(1);  // the first byte picks the fuzzer's side limit
}

// Pixels that compress like a photograph: smooth gradients with noise on top.
std::vector<std::uint8_t> scenery(int width, int height, int channels) {
  std::mt19937 noise(static_cast<unsigned>(width * 7919 + height));
  std::vector<std::uint8_t> p(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        p[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<std::uint8_t>((x * (c + 1) * 3 + y * (4 - c) * 2) / 2 + noise() % 24);
  return p;
}

std::string pngWritten(int width, int height, bool interlaced) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string out;
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_zTXt;
  text.key = const_cast<char*>("Comment");
  text.text = const_cast<char*>("made for the slicing test, and never read");
  png_set_text(png, info, &text, 1);
  std::vector<std::uint8_t> pixels = scenery(width, height, 4);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = pixels.data() + static_cast<size_t>(y) * width * 4;
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

enum class Scans { Baseline, Progressive };
std::string jpegWritten(int width, int height, Scans scans, bool subsampled) {
  testing_support::JpegOptions options;
  options.progressive = scans == Scans::Progressive;
  options.subsampled = subsampled;
  options.quality = 85;
  return testing_support::jpegOf(width, height, scenery(width, height, 3), options);
}

// The library given the whole picture at once, as plainly as it can be asked: what a sliced
// progressive decode (read scan by scan, put out at the end) must match.
std::vector<std::uint8_t> jpegAtOnce(const std::string& bytes) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  std::vector<std::uint8_t> pixels(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

struct Outcome {
  std::string error;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  bool operator==(const Outcome&) const = default;
};

Outcome oneShot(const std::string& bytes, const web::PictureLimits& limits) {
  Outcome o;
  try {
    render::Image p = web::decodePicture(bytesOf(bytes), limits);
    o.width = p.width();
    o.height = p.height();
    o.pixels.assign(p.bytes().begin(), p.bytes().end());
  } catch (const std::runtime_error& e) {
    o.error = e.what();
  }
  return o;
}

// Slices of `units`; checks on the way that progress only grows, stays within 0 and 1 and
// reaches 1 exactly when the job ends.
Outcome sliced(const std::string& bytes, const web::PictureLimits& limits, long units, int* steps = nullptr) {
  web::PictureDecodeJob job(bytes, limits);
  float last = job.progress();
  EXPECT_GE(last, 0.0f);
  int count = 0;
  while (!job.step(units)) {
    ++count;
    const float now = job.progress();
    EXPECT_GE(now, last);
    EXPECT_LT(now, 1.0f);
    last = now;
    if (count > 10'000'000) {
      ADD_FAILURE() << "the job never ends";
      break;
    }
  }
  EXPECT_EQ(job.progress(), 1.0f);
  if (steps) *steps = count + 1;
  Outcome o;
  o.error = job.error();
  if (o.error.empty()) {
    render::Image p = job.takePicture();
    o.width = p.width();
    o.height = p.height();
    o.pixels.assign(p.bytes().begin(), p.bytes().end());
  }
  return o;
}

struct Picture {
  std::string name;
  std::string bytes;
  bool jpeg = false;
};

std::vector<Picture> pictures() {
  std::vector<Picture> all;
  for (const char* file : {"rgb8.png", "rgba8.png", "rgb16.png", "gray1.png", "gray8.png", "grayalpha8.png",
                           "palette4.png", "interlaced.png", "filters.png", "shipped-icon.png"})
    all.push_back({file, corpusPicture(file)});
  for (const char* file : {"baseline.jpg", "progressive.jpg", "gray.jpg", "arithmetic.jpg", "restart-444.jpg",
                           "sample21.jpg"})
    all.push_back({file, corpusPicture(file), true});
  all.push_back({"png 1 x 1", pngWritten(1, 1, false)});
  all.push_back({"png 203 x 77", pngWritten(203, 77, false)});
  all.push_back({"interlaced png 5 x 3", pngWritten(5, 3, true)});
  all.push_back({"interlaced png 131 x 97", pngWritten(131, 97, true)});
  all.push_back({"baseline jpeg 1 x 1", jpegWritten(1, 1, Scans::Baseline, true), true});
  all.push_back({"baseline 4:2:0 jpeg 203 x 77", jpegWritten(203, 77, Scans::Baseline, true), true});
  all.push_back({"baseline 4:4:4 jpeg 64 x 48", jpegWritten(64, 48, Scans::Baseline, false), true});
  all.push_back({"progressive jpeg 1 x 1", jpegWritten(1, 1, Scans::Progressive, true), true});
  all.push_back({"progressive 4:2:0 jpeg 131 x 97", jpegWritten(131, 97, Scans::Progressive, true), true});
  all.push_back({"progressive 4:4:4 jpeg 40 x 200", jpegWritten(40, 200, Scans::Progressive, false), true});
  return all;
}

constexpr long kSlices[] = {1, 2, 3, 7, 64, std::numeric_limits<long>::max()};

}  // namespace

TEST(PictureSlices, EverySliceGivesTheOneShotPictureByteForByte) {
  const web::PictureLimits limits;
  for (const Picture& p : pictures()) {
    SCOPED_TRACE(p.name);
    ASSERT_FALSE(p.bytes.empty());
    const Outcome whole = oneShot(p.bytes, limits);
    ASSERT_EQ(whole.error, "");
    ASSERT_GT(whole.width, 0);
    if (p.jpeg) {
      EXPECT_EQ(whole.pixels, jpegAtOnce(p.bytes)) << "as the library decodes the whole picture";
    }
    for (long units : kSlices) {
      SCOPED_TRACE("slices of " + std::to_string(units));
      EXPECT_TRUE(sliced(p.bytes, limits, units) == whole);
    }
  }
}

TEST(PictureSlices, ThePixelsOfALosslessPictureAreTheOnesWritten) {
  for (bool interlaced : {false, true}) {
    const std::vector<std::uint8_t> written = scenery(131, 97, 4);
    const Outcome o = sliced(pngWritten(131, 97, interlaced), {}, 5);
    EXPECT_EQ(o.pixels, written) << interlaced;
  }
}

// A slice is a bounded piece of work: a large picture takes many, one unit at a time.
TEST(PictureSlices, ALargePictureTakesOneStepPerRowOrScanRow) {
  struct Case {
    const char* what;
    std::string bytes;
    int atLeast;
  } cases[] = {
      {"png", pngWritten(64, 400, false), 400},
      {"interlaced png", pngWritten(64, 400, true), 7 * 400},
      {"baseline jpeg", jpegWritten(64, 400, Scans::Baseline, true), 400},
      // Ten scans of 25 rows of 16 pixels, then 400 rows out.
      {"progressive jpeg", jpegWritten(64, 400, Scans::Progressive, true), 10 * 25 + 400},
  };
  for (const Case& c : cases) {
    int steps = 0;
    const Outcome o = sliced(c.bytes, {}, 1, &steps);
    EXPECT_EQ(o.error, "") << c.what;
    EXPECT_GE(steps, c.atLeast) << c.what;
    EXPECT_LT(steps, 2 * c.atLeast + 64) << c.what;
  }
}

// Progress is a measure of the work done, so two ways of slicing the same amount of work
// show the same value.
TEST(PictureSlices, ProgressDependsOnTheWorkDoneNotOnTheSlices) {
  for (const std::string& bytes :
       {pngWritten(70, 90, true), jpegWritten(70, 90, Scans::Progressive, true), jpegWritten(70, 90, Scans::Baseline, true)}) {
    for (long done : {1L, 5L, 40L, 200L, 600L}) {
      web::PictureDecodeJob ones(bytes, {}), once(bytes, {});
      for (long i = 0; i < done; ++i) ones.step(1);
      once.step(done);
      EXPECT_EQ(ones.progress(), once.progress()) << done;
      EXPECT_EQ(ones.done(), once.done()) << done;
    }
    web::PictureDecodeJob job(bytes, {});
    job.step(60);
    EXPECT_GT(job.progress(), 0.0f);
    EXPECT_LT(job.progress(), 1.0f);
  }
}

// Cut short or damaged anywhere, each slicing refuses it with the one-shot message or
// decodes the same pixels (damage in a part the decoder skips).
TEST(PictureSlices, ACutOrDamagedPictureEndsAsTheOneShotDecodeAtEverySlice) {
  const web::PictureLimits limits;
  std::mt19937 random(11);
  for (const Picture& p : pictures()) {
    SCOPED_TRACE(p.name);
    std::vector<std::pair<std::string, std::string>> variants;
    const size_t n = p.bytes.size();
    for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, n / 5, n / 3, n / 2, n - n / 4, n - 40, n - 2, n - 1})
      if (cut < n) variants.emplace_back("cut at " + std::to_string(cut), p.bytes.substr(0, cut));
    for (int i = 0; i < 12; ++i) {
      std::string damaged = p.bytes;
      const size_t at = 8 + random() % (n - 8);
      damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
      variants.emplace_back("byte " + std::to_string(at) + " changed", damaged);
    }
    for (const auto& [what, bytes] : variants) {
      SCOPED_TRACE(what);
      const Outcome whole = oneShot(bytes, limits);
      for (long units : {1L, 3L, 64L}) EXPECT_TRUE(sliced(bytes, limits, units) == whole) << whole.error;
    }
  }
}

// The limits hold in slices as at once: the same pictures refused with the same words.
TEST(PictureSlices, TheLimitsRefuseTheSamePicturesInSlices) {
  testing_support::JpegOptions oneScanEach;
  oneScanEach.scans = testing_support::scanPerCoefficient();
  const std::string manyScans = testing_support::jpegOf(16, 16, std::vector<std::uint8_t>(16 * 16 * 3, 90), oneScanEach);
  web::PictureLimits small;
  small.maxSide = 100;
  web::PictureLimits tight;
  tight.maxInflatedBytes = 4096;
  struct Case {
    const char* what;
    std::string bytes;
    web::PictureLimits limits;
    const char* says;
  } cases[] = {
      {"not a picture", "GIF89a", {}, "the picture is neither PNG nor JPEG"},
      {"a PNG wider than allowed", pngWritten(203, 77, false), small, "203x77 is larger than 100 pixels a side"},
      {"a JPEG wider than allowed", jpegWritten(203, 77, Scans::Progressive, true), small,
       "203x77 is larger than 100 pixels a side"},
      {"a PNG whose pixels need more than the cap", pngWritten(64, 64, false), tight, "more than the 4096 allowed"},
      {"a PNG that inflates past its size", corpusPicture("inflates-past-its-size.png"), {}, "more than the"},
      {"a JPEG with a scan for every coefficient", manyScans, {}, "more than 64 scans"},
      {"a JPEG with an overfull Huffman table", corpusPicture("crash-jpeg-overfull-huffman-table.jpg"), {}, "JPEG"},
      {"a header claiming 20000 x 20000", testing_support::pngHeaderClaiming(20000, 20000), {}, "PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome whole = oneShot(c.bytes, c.limits);
    EXPECT_NE(whole.error.find(c.says), std::string::npos) << whole.error;
    for (long units : kSlices) EXPECT_TRUE(sliced(c.bytes, c.limits, units) == whole) << units;
  }
}
