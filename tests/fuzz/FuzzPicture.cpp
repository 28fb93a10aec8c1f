// Pictures from the cross-promotion server: whatever bytes arrive, decoding refuses them
// with an error or gives an image no larger than the limit on either side, with every pixel
// there. The first byte picks the limit (the shipped one, or a small one that a real
// picture exceeds), the rest is the reply's body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>

#include "platform/web/PictureDecoder.h"
#include "platform/web/WebLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  if (size == 0) return 0;
  const int maxSide = data[0] % 2 ? 1 + data[0] / 2 : web::WebLimits{}.maxPictureSide;
  try {
    const render::Image picture = web::decodePicture(std::span<const std::uint8_t>(data + 1, size - 1), maxSide);
    if (picture.width() < 1 || picture.height() < 1 || picture.width() > maxSide || picture.height() > maxSide)
      std::abort();
    // Every pixel is there.
    if (picture.bytes().size() != static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 4)
      std::abort();
  } catch (const std::exception&) {
    // The one way a bad picture may end: refused, and the panel keeps the picture it had.
  }
  return 0;
}
