#include "platform/web/PictureDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

// Pictures come from a server, so they are decoded by libpng and libjpeg-turbo, which are
// built for hostile input, and never by the small decoder the game uses for its own shipped
// files. Both are asked for the size first, and a picture larger than the limit is refused
// before a pixel is allocated for it.

namespace platform::web {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

[[noreturn]] void refuse(const std::string& what, const std::string& why) {
  throw std::runtime_error("cannot decode " + what + ": " + why);
}

// Why a picture of this size cannot be taken, or "" when it can.
std::string sizeProblem(unsigned long width, unsigned long height, int maxSide) {
  const auto limit = static_cast<unsigned long>(std::clamp(maxSide, 1, render::Image::maxSide));
  if (width == 0 || height == 0) return "it has no pixels";
  if (width <= limit && height <= limit) return {};
  return std::to_string(width) + "x" + std::to_string(height) + " is larger than " + std::to_string(limit) +
         " pixels a side";
}

std::uint32_t bigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The bytes a PNG's pixel data inflates to when it is sound: per row of each pass, a filter
// byte and the row's samples.
std::uint64_t pngDataBytes(std::uint64_t width, std::uint64_t height, int bitDepth, int colorType, bool interlaced) {
  const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  const std::uint64_t bits = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(bitDepth);
  auto rows = [&](std::uint64_t w, std::uint64_t h) { return w && h ? h * (1 + (w * bits + 7) / 8) : 0; };
  if (!interlaced) return rows(width, height);
  // The seven passes of Adam7: start and step of columns and rows.
  static constexpr int x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr int y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (int p = 0; p < 7; ++p)
    total += rows(width > std::uint64_t(x0[p]) ? (width - x0[p] + dx[p] - 1) / dx[p] : 0,
                  height > std::uint64_t(y0[p]) ? (height - y0[p] + dy[p] - 1) / dy[p] : 0);
  return total;
}

// Inflates the pixel data of a PNG once, counting and keeping nothing: "" when it inflates to
// no more than the picture needs and that is within `cap`, else why not. Chunks are walked as
// written; a broken structure is left for libpng to name.
std::string pngInflateProblem(std::span<const std::uint8_t> bytes, std::size_t cap) {
  if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return {};
  const std::uint8_t* h = bytes.data() + 16;
  const std::uint64_t need = pngDataBytes(bigEndian(h), bigEndian(h + 4), h[8], h[9], h[12] != 0);
  if (need > cap)
    return "its pixel data would inflate to " + std::to_string(need) + " bytes, more than the " + std::to_string(cap) +
           " allowed";
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "out of memory";
  std::uint8_t scratch[16384];
  std::uint64_t inflated = 0;
  std::string problem;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended && problem.empty();) {
    const std::uint32_t length = bigEndian(bytes.data() + at);
    if (length > bytes.size() - at - 12) break;
    const std::uint8_t* type = bytes.data() + at + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      z.next_in = const_cast<Bytef*>(bytes.data() + at + 8);
      z.avail_in = length;
      while (z.avail_in > 0 && !ended) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        const int r = inflate(&z, Z_NO_FLUSH);
        inflated += sizeof scratch - z.avail_out;
        if (inflated > need) {
          problem = "its pixel data inflates to more than the " + std::to_string(need) + " bytes its size needs";
          break;
        }
        if (r == Z_STREAM_END) ended = true;
        else if (r != Z_OK) break;  // damaged data: libpng says so
      }
    }
    at += std::size_t{length} + 12;
  }
  inflateEnd(&z);
  return problem;
}

// libpng and libjpeg report errors through callbacks that must not return: they jump back
// into the decoder, which gives the picture up. Only plain C data lives in the frames in
// between, and everything that outlives a jump (the message, the picture) is the caller's.
struct PngState {
  std::span<const std::uint8_t> bytes;
  std::size_t at;
  char message[200];
};

extern "C" void pngRead(png_structp png, png_bytep out, std::size_t count) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  if (count > state->bytes.size() - state->at) png_error(png, "the picture is cut short");
  std::memcpy(out, state->bytes.data() + state->at, count);
  state->at += count;
}

extern "C" void pngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void pngWarning(png_structp, png_const_charp) {}

// Any bit depth, palette, grey or interlaced picture comes out as 8-bit RGBA, its values as
// they are stored (no gamma applied, as a browser shows a picture that names none).
bool decodePngInto(int maxSide, PngState& state, std::unique_ptr<render::Image>& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(state.message, sizeof state.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, pngRead);
  png_set_chunk_malloc_max(png, 1u << 20);  // a compressed text or colour profile inflates to 1 MiB at most
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (const std::string problem = sizeProblem(width, height, maxSide); !problem.empty()) {
    std::snprintf(state.message, sizeof state.message, "%s", problem.c_str());
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_expand(png);  // palettes and small grey depths to 8 bits, transparency to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected row layout");
  out = std::make_unique<render::Image>(static_cast<int>(width), static_cast<int>(height));
  // Every pass of an interlaced picture fills in the same rows.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out->bytes().data() + std::size_t{width} * 4 * y, nullptr);
  // What follows the pixels (text, more data) is never read: it could only cost inflating.
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

render::Image decodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  if (const std::string problem = pngInflateProblem(bytes, limits.maxInflatedBytes); !problem.empty())
    refuse("a PNG picture", problem);
  const int maxSide = limits.maxSide;
  PngState state{bytes, 0, {}};
  std::unique_ptr<render::Image> picture;
  if (!decodePngInto(maxSide, state, picture)) refuse("a PNG picture", state.message);
  return std::move(*picture);
}

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
  bool corrupt;  // data the library would paper over (a cut-off picture, a bad marker)
};

// A progressive picture may hold any number of scans, each a pass over the whole picture, so
// a few hundred bytes could cost minutes of a frame. A real one has about ten.
constexpr int kMaxScans = 64;

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->back, 1);
}

extern "C" void jpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace and information lines
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (!errors->corrupt) (*cinfo->err->format_message)(cinfo, errors->message);
  errors->corrupt = true;
}

extern "C" void jpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number <= kMaxScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
  std::longjmp(errors->back, 1);
}

void failIfCorrupt(JpegErrors& errors) {
  if (errors.corrupt) std::longjmp(errors.back, 1);
}

// Decodes into `out` once the header has passed; false with `errors.message` saying why not.
bool decodeJpegInto(std::span<const std::uint8_t> bytes, int maxSide, JpegErrors& errors,
                    std::unique_ptr<render::Image>& out) {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegErrorExit;
  errors.manager.emit_message = jpegMessage;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = jpegProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  failIfCorrupt(errors);
  if (const std::string problem = sizeProblem(cinfo.image_width, cinfo.image_height, maxSide); !problem.empty()) {
    std::snprintf(errors.message, sizeof errors.message, "%s", problem.c_str());
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  failIfCorrupt(errors);
  out = std::make_unique<render::Image>(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->bytes().data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
    failIfCorrupt(errors);
  }
  jpeg_finish_decompress(&cinfo);
  failIfCorrupt(errors);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

render::Image decodeJpeg(std::span<const std::uint8_t> bytes, int maxSide) {
  JpegErrors errors{};
  std::unique_ptr<render::Image> picture;
  if (!decodeJpegInto(bytes, maxSide, errors, picture)) refuse("a JPEG picture", errors.message);
  return std::move(*picture);
}

}  // namespace

render::Image decodePicture(std::span<const std::uint8_t> bytes, int maxSide) {
  PictureLimits limits;
  limits.maxSide = maxSide;
  return decodePicture(bytes, limits);
}

render::Image decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  // Only the two formats a server sends: no other decoder is within reach.
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return decodePng(bytes, limits);
  if (startsWith(bytes, {0xff, 0xd8, 0xff})) return decodeJpeg(bytes, limits.maxSide);
  throw std::runtime_error("the picture is neither PNG nor JPEG");
}

}  // namespace platform::web
