#pragma once
// Pictures from the web: PNG or JPEG bytes into RGBA. The header is read first, so a picture
// that claims to be larger than `maxSide` on either side is refused before anything is
// allocated for it. Callable on any byte buffer.
#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace platform::web
