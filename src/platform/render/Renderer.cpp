/*
 * Wraps a backend's drawing in shared bookkeeping: frame numbering, list sizes, input checks and
 * handing read-back pixels to the screenshot thread.
 */
#include "platform/render/Renderer.h"

#include "platform/render/RenderError.h"

namespace platform::render {

void Renderer::present() {
  // Taken before drawFrame's result replaces stats_ whole, which would lose the running count:
  // after frame 7 this holds 8.
  const std::uint64_t number = stats_.frame + 1;
  stats_ = drawFrame(frame_);
  stats_.frame = number;
  stats_.drawItems = static_cast<std::uint32_t>(frame_.draws.size());
  stats_.overlayCommands = static_cast<std::uint32_t>(frame_.overlay.size());
  frame_.clearLists();
}

std::future<ScreenshotResult> Renderer::saveScreenshot(const std::string& path) {
  PixelReadback pixels = readPixels();
  if (!pixels.ok()) {
    // A failed readback never reaches the writer; the caller gets a future that is ready at once.
    std::promise<ScreenshotResult> failed;
    failed.set_value({path, "cannot save screenshot '" + path + "': " + pixels.error});
    return failed.get_future();
  }
  return screenshots_.write(std::move(pixels.image), path);
}

void Renderer::checkMesh(const MeshData& mesh) {
  if (auto problem = mesh.problem()) throw RenderError("cannot create mesh: " + *problem);
}

void Renderer::checkImage(const Image& image) {
  if (image.empty()) throw RenderError("cannot create a texture from an empty image");
}

}  // namespace platform::render
