#include "platform/web/PictureDecoder.h"

#include <algorithm>
#include <stdexcept>

namespace platform::web {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

render::Image decodePicture(std::span<const std::uint8_t> bytes, int maxSide) {
  // Only the two formats a server sends: the decoder's other formats stay out of reach.
  const bool png = startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
  const bool jpeg = startsWith(bytes, {0xff, 0xd8, 0xff});
  if (!png && !jpeg) throw std::runtime_error("the picture is neither PNG nor JPEG");
  return render::Image::decode(bytes, png ? "a PNG picture" : "a JPEG picture",
                               std::clamp(maxSide, 1, render::Image::maxSide));
}

}  // namespace platform::web
