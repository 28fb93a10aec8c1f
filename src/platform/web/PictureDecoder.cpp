#include "platform/web/PictureDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <jerror.h>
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

// Inflates the pixel data of a PNG once, counting and keeping nothing, a piece at a time:
// problem() is "" when it inflates to no more than the picture needs and that is within the
// cap, else why not. Chunks are walked as written; a broken structure is left for libpng to
// name.
class PngInflateCheck {
 public:
  PngInflateCheck(std::span<const std::uint8_t> bytes, std::size_t cap) : bytes_(bytes) {
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
      finished_ = true;
      return;
    }
    const std::uint8_t* h = bytes.data() + 16;
    need_ = pngDataBytes(bigEndian(h), bigEndian(h + 4), h[8], h[9], h[12] != 0);
    if (need_ > cap) {
      problem_ = "its pixel data would inflate to " + std::to_string(need_) + " bytes, more than the " +
                 std::to_string(cap) + " allowed";
      finished_ = true;
      return;
    }
    if (inflateInit(&z_) != Z_OK) {
      problem_ = "out of memory";
      finished_ = true;
      return;
    }
    live_ = true;
  }
  ~PngInflateCheck() {
    if (live_) inflateEnd(&z_);
  }
  PngInflateCheck(const PngInflateCheck&) = delete;
  PngInflateCheck& operator=(const PngInflateCheck&) = delete;

  bool finished() const { return finished_; }
  const std::string& problem() const { return problem_; }
  float progress() const { return finished_ ? 1.0f : static_cast<float>(at_) / static_cast<float>(bytes_.size()); }

  // One unit: a step to the next chunk, or one inflate into the scratch buffer.
  void step() {
    if (finished_) return;
    if (!inChunk_) {
      if (at_ + 12 > bytes_.size()) return finish();
      length_ = bigEndian(bytes_.data() + at_);
      if (length_ > bytes_.size() - at_ - 12) return finish();
      const std::uint8_t* type = bytes_.data() + at_ + 4;
      if (std::memcmp(type, "IEND", 4) == 0) return finish();
      if (std::memcmp(type, "IDAT", 4) != 0 || length_ == 0) {
        at_ += std::size_t{length_} + 12;
        return;
      }
      z_.next_in = const_cast<Bytef*>(bytes_.data() + at_ + 8);
      z_.avail_in = length_;
      inChunk_ = true;
    }
    z_.next_out = scratch_;
    z_.avail_out = sizeof scratch_;
    const int r = inflate(&z_, Z_NO_FLUSH);
    inflated_ += sizeof scratch_ - z_.avail_out;
    if (inflated_ > need_) {
      problem_ = "its pixel data inflates to more than the " + std::to_string(need_) + " bytes its size needs";
      return finish();
    }
    // The end of the stream, or damaged data (libpng says so).
    if (r != Z_OK) return finish();
    if (z_.avail_in == 0) {
      inChunk_ = false;
      at_ += std::size_t{length_} + 12;
    }
  }

 private:
  void finish() { finished_ = true; }

  std::span<const std::uint8_t> bytes_;
  std::uint64_t need_ = 0;
  z_stream z_{};
  bool live_ = false;
  bool finished_ = false;
  bool inChunk_ = false;
  std::size_t at_ = 8;
  std::uint32_t length_ = 0;
  std::uint64_t inflated_ = 0;
  std::string problem_;
  std::uint8_t scratch_[16384];
};

// libpng and libjpeg report errors through callbacks that must not return: they jump back
// into the step that called them, which gives the picture up. Only plain C data lives in the
// frames in between, and everything that outlives a jump (the message, the picture) is held
// by the job.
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

struct PngDecode {
  PngState io{};
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  std::uint64_t rowsDone = 0;
  std::uint64_t rows() const { return std::uint64_t(passes) * height; }
  ~PngDecode() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Reads the header and sets the picture up: any bit depth, palette, grey or interlaced picture
// comes out as 8-bit RGBA, its values as they are stored (no gamma applied, as a browser
// shows a picture that names none). False with the message set when it cannot be taken.
bool startPng(PngDecode& d, int maxSide, std::unique_ptr<render::Image>& out) {
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.io, pngError, pngWarning);
  d.info = d.png ? png_create_info_struct(d.png) : nullptr;
  if (!d.info) {
    std::snprintf(d.io.message, sizeof d.io.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(d.png))) return false;
  png_set_read_fn(d.png, &d.io, pngRead);
  png_set_chunk_malloc_max(d.png, 1u << 20);
  // Text and colour profiles would be inflated (up to the limit above, each) and never used:
  // they are skipped, so that reading the header stays one small piece of work.
  static constexpr png_byte kUnused[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt";
  png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, kUnused, 5);
  png_read_info(d.png, d.info);
  d.width = png_get_image_width(d.png, d.info);
  d.height = png_get_image_height(d.png, d.info);
  if (const std::string problem = sizeProblem(d.width, d.height, maxSide); !problem.empty()) {
    std::snprintf(d.io.message, sizeof d.io.message, "%s", problem.c_str());
    return false;
  }
  png_set_expand(d.png);  // palettes and small grey depths to 8 bits, transparency to alpha
  png_set_scale_16(d.png);
  png_set_gray_to_rgb(d.png);
  png_set_add_alpha(d.png, 0xff, PNG_FILLER_AFTER);
  d.passes = png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  if (png_get_rowbytes(d.png, d.info) != std::size_t{d.width} * 4) png_error(d.png, "unexpected row layout");
  out = std::make_unique<render::Image>(static_cast<int>(d.width), static_cast<int>(d.height));
  return true;
}

// Up to `budget` rows; every pass of an interlaced picture fills in the same rows.
bool readPngRows(PngDecode& d, render::Image& out, long& budget) {
  if (setjmp(png_jmpbuf(d.png))) return false;
  for (; budget > 0 && d.rowsDone < d.rows(); --budget, ++d.rowsDone) {
    const std::size_t y = static_cast<std::size_t>(d.rowsDone % d.height);
    png_read_row(d.png, out.bytes().data() + std::size_t{d.width} * 4 * y, nullptr);
  }
  return true;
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

[[noreturn]] void tooManyScans(JpegErrors& errors) {
  std::snprintf(errors.message, sizeof errors.message, "more than %d scans", kMaxScans);
  std::longjmp(errors.back, 1);
}

extern "C" void jpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) tooManyScans(*reinterpret_cast<JpegErrors*>(cinfo->err));
}

void failIfCorrupt(JpegErrors& errors) {
  if (errors.corrupt) std::longjmp(errors.back, 1);
}

// A picture of one scan is decoded as it is read, a scan row at a time. One of several scans
// (progressive) is read whole first, a scan row per unit (the library's buffered-image mode),
// and then put out once, as the library does when it is given the whole picture at once.
struct JpegDecode {
  JpegErrors errors{};
  jpeg_decompress_struct cinfo{};
  jpeg_progress_mgr progress{};
  bool created = false;
  bool buffered = false;
  bool inputEnded = false;
  bool outputStarted = false;
  std::size_t size = 0;
  ~JpegDecode() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  float inputRead() const {
    if (inputEnded) return 1.0f;
    const std::size_t left = cinfo.src ? cinfo.src->bytes_in_buffer : size;
    return size ? static_cast<float>(size - left) / static_cast<float>(size) : 1.0f;
  }
};

bool startJpeg(JpegDecode& d, std::span<const std::uint8_t> bytes, int maxSide, std::unique_ptr<render::Image>& out) {
  d.cinfo.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = jpegErrorExit;
  d.errors.manager.emit_message = jpegMessage;
  d.size = bytes.size();
  if (setjmp(d.errors.back)) return false;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.progress.progress_monitor = jpegProgress;
  d.cinfo.progress = &d.progress;
  jpeg_mem_src(&d.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.cinfo, TRUE);
  failIfCorrupt(d.errors);
  if (const std::string problem = sizeProblem(d.cinfo.image_width, d.cinfo.image_height, maxSide); !problem.empty()) {
    std::snprintf(d.errors.message, sizeof d.errors.message, "%s", problem.c_str());
    return false;
  }
  d.cinfo.out_color_space = JCS_EXT_RGBA;
  d.buffered = jpeg_has_multiple_scans(&d.cinfo);
  d.cinfo.buffered_image = d.buffered ? TRUE : FALSE;
  jpeg_start_decompress(&d.cinfo);
  failIfCorrupt(d.errors);
  d.inputEnded = !d.buffered;
  d.outputStarted = !d.buffered;
  out = std::make_unique<render::Image>(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
  return true;
}

// Up to `budget` units of reading the scans of a progressive picture, then of its rows; true
// with `finished` set once the picture is whole.
bool readJpeg(JpegDecode& d, render::Image& out, long& budget, bool& finished) {
  if (setjmp(d.errors.back)) return false;
  jpeg_decompress_struct& c = d.cinfo;
  for (; budget > 0 && !d.inputEnded; --budget) {
    const int got = jpeg_consume_input(&c);
    failIfCorrupt(d.errors);
    if (c.input_scan_number > kMaxScans) tooManyScans(d.errors);
    if (got == JPEG_REACHED_EOI) d.inputEnded = true;
    else if (got == JPEG_SUSPENDED) ERREXIT(&c, JERR_INPUT_EMPTY);  // cannot happen with the whole picture in memory
  }
  if (budget > 0 && !d.outputStarted) {
    jpeg_start_output(&c, c.input_scan_number);
    failIfCorrupt(d.errors);
    d.outputStarted = true;
    --budget;
  }
  if (!d.outputStarted) return true;
  const std::size_t stride = static_cast<std::size_t>(c.output_width) * 4;
  for (; budget > 0 && c.output_scanline < c.output_height; --budget) {
    JSAMPROW row = out.bytes().data() + stride * c.output_scanline;
    jpeg_read_scanlines(&c, &row, 1);
    failIfCorrupt(d.errors);
  }
  if (budget > 0 && c.output_scanline >= c.output_height) {
    if (d.buffered) jpeg_finish_output(&c);
    jpeg_finish_decompress(&c);
    failIfCorrupt(d.errors);
    finished = true;
    --budget;
  }
  return true;
}

enum class Format { Png, Jpeg, Other };

Format formatOf(std::span<const std::uint8_t> bytes) {
  // Only the two formats a server sends: no other decoder is within reach.
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return Format::Png;
  if (startsWith(bytes, {0xff, 0xd8, 0xff})) return Format::Jpeg;
  return Format::Other;
}

}  // namespace

struct PictureDecodeJob::State {
  std::string bytes;
  PictureLimits limits;
  Format format = Format::Other;
  enum class Stage { Check, Start, Pixels, Done } stage = Stage::Check;
  std::unique_ptr<PngInflateCheck> check;
  std::unique_ptr<PngDecode> png;
  std::unique_ptr<JpegDecode> jpeg;
  std::unique_ptr<render::Image> picture;
  std::string error;

  std::span<const std::uint8_t> view() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
  void refuse(const std::string& why) {
    error = std::string(format == Format::Png ? "cannot decode a PNG picture: " : "cannot decode a JPEG picture: ") + why;
    picture.reset();
    check.reset();
    png.reset();
    jpeg.reset();
    stage = Stage::Done;
  }
  void finish() {
    check.reset();
    png.reset();
    jpeg.reset();
    stage = Stage::Done;
  }

  // Spends up to `budget` units.
  void run(long& budget) {
    while (budget > 0 && stage != Stage::Done) {
      switch (stage) {
        case Stage::Check:
          if (format == Format::Other) {
            error = "the picture is neither PNG nor JPEG";
            stage = Stage::Done;
            --budget;
            break;
          }
          if (format == Format::Jpeg) {
            stage = Stage::Start;
            break;
          }
          if (!check) check = std::make_unique<PngInflateCheck>(view(), limits.maxInflatedBytes);
          for (; budget > 0 && !check->finished(); --budget) check->step();
          if (!check->finished()) break;
          if (!check->problem().empty()) return refuse(check->problem());
          check.reset();
          stage = Stage::Start;
          break;
        case Stage::Start: {
          --budget;
          bool started = false;
          if (format == Format::Png) {
            png = std::make_unique<PngDecode>();
            png->io.bytes = view();
            started = startPng(*png, limits.maxSide, picture);
            if (!started) return refuse(png->io.message);
          } else {
            jpeg = std::make_unique<JpegDecode>();
            started = startJpeg(*jpeg, view(), limits.maxSide, picture);
            if (!started) return refuse(jpeg->errors.message);
          }
          stage = Stage::Pixels;
          break;
        }
        case Stage::Pixels:
          if (png) {
            if (!readPngRows(*png, *picture, budget)) return refuse(png->io.message);
            // What follows the pixels (text, more data) is never read: it could only cost inflating.
            if (png->rowsDone == png->rows()) finish();
          } else {
            bool finished = false;
            if (!readJpeg(*jpeg, *picture, budget, finished)) return refuse(jpeg->errors.message);
            if (finished) finish();
          }
          break;
        case Stage::Done:
          break;
      }
    }
  }

  float progress() const {
    switch (stage) {
      case Stage::Check:
        return check ? 0.25f * check->progress() : 0.0f;
      case Stage::Start:
        return format == Format::Png ? 0.25f : 0.0f;
      case Stage::Pixels:
        if (png) return 0.25f + 0.75f * static_cast<float>(png->rowsDone) / static_cast<float>(png->rows());
        if (jpeg) {
          // The rows and the close after them.
          const float rows =
              static_cast<float>(jpeg->cinfo.output_scanline) / static_cast<float>(jpeg->cinfo.output_height + 1);
          return jpeg->buffered ? 0.75f * jpeg->inputRead() + 0.25f * (jpeg->outputStarted ? rows : 0.0f) : rows;
        }
        return 0.0f;
      case Stage::Done:
        return 1.0f;
    }
    return 1.0f;
  }
};

PictureDecodeJob::PictureDecodeJob(std::string bytes, const PictureLimits& limits) : state_(std::make_unique<State>()) {
  state_->bytes = std::move(bytes);
  state_->limits = limits;
  state_->format = formatOf(state_->view());
}

PictureDecodeJob::~PictureDecodeJob() = default;
PictureDecodeJob::PictureDecodeJob(PictureDecodeJob&&) noexcept = default;
PictureDecodeJob& PictureDecodeJob::operator=(PictureDecodeJob&&) noexcept = default;

bool PictureDecodeJob::step(long units) {
  long budget = std::max(units, 1L);
  state_->run(budget);
  return done();
}

bool PictureDecodeJob::done() const { return state_->stage == State::Stage::Done; }
float PictureDecodeJob::progress() const { return state_->progress(); }
const std::string& PictureDecodeJob::error() const { return state_->error; }

render::Image PictureDecodeJob::takePicture() {
  if (!done() || !state_->picture) return render::Image();
  render::Image picture = std::move(*state_->picture);
  state_->picture.reset();
  return picture;
}

render::Image decodePicture(std::span<const std::uint8_t> bytes, int maxSide) {
  PictureLimits limits;
  limits.maxSide = maxSide;
  return decodePicture(bytes, limits);
}

render::Image decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  PictureDecodeJob job(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), limits);
  job.step(std::numeric_limits<long>::max());
  if (!job.error().empty()) throw std::runtime_error(job.error());
  return job.takePicture();
}

}  // namespace platform::web
