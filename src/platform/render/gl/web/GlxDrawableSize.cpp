// The page has no X server to ask: SDL's size of the canvas is the size (SdlGlWindow never
// asks here, its window is never an X window).
#include <optional>

#include "platform/render/Glm.h"

namespace platform::render {

std::optional<glm::ivec2> glxDrawableSize() { return std::nullopt; }

}  // namespace platform::render
