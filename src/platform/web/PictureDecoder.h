#pragma once
// Pictures from the web: PNG or JPEG bytes into RGBA. The header is read first, so a picture
// that claims to be larger than `maxSide` on either side is refused before anything is
// allocated for it. Callable on any byte buffer.
#include <cstdint>
#include <span>

#include "platform/render/Image.h"

namespace platform::web {

// Throws std::runtime_error saying why for anything but a decodable PNG or JPEG within the
// size.
render::Image decodePicture(std::span<const std::uint8_t> bytes, int maxSide);

}  // namespace platform::web
