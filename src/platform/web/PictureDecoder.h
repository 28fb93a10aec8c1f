#pragma once
// Pictures from the web: PNG or JPEG bytes into RGBA. The header is read first, so a picture
// that claims to be larger than `maxSide` on either side is refused before anything is
// allocated for it. Callable on any byte buffer, at once or in slices.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/Image.h"

namespace platform::web {

// What decoding one picture may cost: a side, and the bytes its compressed pixel data may
// inflate to. A PNG's pixel data is inflated once, counted, before the decoder sees it: data
// that inflates past what the picture's size needs (a 16 x 16 picture followed by a
// gigabyte of compressed zeros), or a size whose data would pass the cap, is refused.
struct PictureLimits {
  int maxSide = 2048;
  std::size_t maxInflatedBytes = 24u << 20;
};

// Throws std::runtime_error saying why for anything but a decodable PNG or JPEG within the
// limits.
render::Image decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
render::Image decodePicture(std::span<const std::uint8_t> bytes, int maxSide);

// One picture decoded a bounded piece at a time, for a build without threads: each step()
// does at most `units` units of work, a unit being one row of pixels (a row of one pass of an
// interlaced PNG), one scan row of a progressive JPEG, inflating at most 16 KiB of a PNG's
// pixel data to count it, or reading a header. However it is sliced, it ends with the
// picture decodePicture() gives, or refuses with its message; decodePicture() is this job
// run in one step.
class PictureDecodeJob {
 public:
  PictureDecodeJob(std::string bytes, const PictureLimits& limits);
  ~PictureDecodeJob();
  PictureDecodeJob(PictureDecodeJob&&) noexcept;
  PictureDecodeJob& operator=(PictureDecodeJob&&) noexcept;

  // Does up to `units` (at least one) units; true once the job has finished.
  bool step(long units);
  bool done() const;
  // From 0 to 1 (1 once finished, decoded or refused); it depends only on the work done so
  // far, never on how it was sliced.
  float progress() const;
  // Once finished: "" when decoded, else why not (the message decodePicture() throws).
  const std::string& error() const;
  // Once finished and decoded: the picture, moved out.
  render::Image takePicture();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::web
