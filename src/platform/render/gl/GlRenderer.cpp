/*
 * Keeps the meshes and textures callers create in maps from id to GL objects, and turns a frame
 * into pixels by running the scene pass and then the overlay pass over one offscreen target.
 * Uploading a texture also measures its pixels, and the frame uses those measurements to skip work
 * a picture would hide. The target outlives the frame, so a later readback reads it and not the
 * window. Drawing, readback, finishing and destruction make the context current themselves;
 * creating, updating and destroying single resources rely on it being current already.
 */
#include "platform/render/gl/GlRenderer.h"

#include "platform/render/RenderError.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlOverlayPass.h"
#include "platform/render/gl/GlScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::render {

// The public header states the limit without including the scene pass, so the two numbers are held
// equal here.
static_assert(GlRenderer::maxLights == GlScenePass::maxLights);

namespace {

// The framebuffer frames are drawn into: colour and depth renderbuffers, resized to follow
// the window.
struct Target {
  GLuint framebuffer = 0, color = 0, depth = 0;
  glm::ivec2 size{0};

  // Keeps the buffers while the size is unchanged; any other size replaces all three objects, and
  // the old picture is lost with them.
  void resize(glm::ivec2 wanted) {
    if (wanted == size && framebuffer != 0) return;
    release();
    size = wanted;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw RenderError("cannot create a " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                        " framebuffer");
  }
  // OpenGL ignores the name 0 when deleting, so this also works before the first resize, and
  // zeroing the names makes a second call harmless.
  void release() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
  }
};

// The last two fields are measured once per upload, so that a frame can ask for them without
// touching the pixels.
struct GlTexture {
  GLuint id = 0;
  glm::ivec2 size{0};
  bool opaque = false;  // no pixel lets anything under it show
  float step = 1;       // the largest change of any channel between neighbouring pixels
};

// Needs a texture name already generated and four bytes per pixel. Leaves the texture bound.
void upload(GlTexture& texture, const Image& image) {
  const auto bytes = image.bytes();
  texture.opaque = true;
  // Looks at the alpha bytes only and stops at the first that is not 255.
  for (std::size_t i = 3; i < bytes.size() && texture.opaque; i += 4) texture.opaque = bytes[i] == 255;
  int step = 0;
  const int width = image.width(), height = image.height();
  const auto at = [&](int x, int y, int channel) {
    return static_cast<int>(bytes[(static_cast<std::size_t>(y) * width + x) * 4 + channel]);
  };
  // Comparing each pixel with the one to its right and the one below covers every side-by-side
  // pair once. An image of one pixel has no pairs and keeps a step of 0.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        if (x + 1 < width) step = std::max(step, std::abs(at(x + 1, y, c) - at(x, y, c)));
        if (y + 1 < height) step = std::max(step, std::abs(at(x, y + 1, c) - at(x, y, c)));
      }
  // Scaled to the 0 to 1 range of colours: neighbours of 10 and 61 differ by 51, which gives 0.2.
  texture.step = static_cast<float>(step) / 255;
  glBindTexture(GL_TEXTURE_2D, texture.id);
  const glm::ivec2 size{image.width(), image.height()};
  // A new texture has size 0x0, so its first upload allocates storage; later images of the same
  // size overwrite it in place.
  if (size != texture.size) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.bytes().data());
    texture.size = size;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
  }
}

}  // namespace

// The passes create GL objects in their constructors, so a State can only be made with a working
// context current.
struct GlRenderer::State {
  std::string deviceName;
  GlScenePass scene;
  GlOverlayPass overlay;
  Target target;
  bool presented = false;
  std::unordered_map<MeshId, GlMesh> meshes;
  std::unordered_map<TextureId, GlTexture> textures;
};

GlRenderer::GlRenderer(GlContext& context) : context_(context) {
  context_.makeCurrent();
  // Has to come before the State below, whose passes already compile shaders and create buffers.
  if (const std::string problem = glContextProblem(); !problem.empty()) throw RenderError(problem);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  state_ = std::make_unique<State>();
  state_->deviceName = name ? name : "unknown";
}

// Meshes, textures and the target hold bare GL names and are freed by hand. The passes free their
// own when state_ is destroyed after this body, with the context still current.
GlRenderer::~GlRenderer() {
  context_.makeCurrent();
  for (auto& [id, mesh] : state_->meshes) mesh.release();
  for (auto& [id, texture] : state_->textures) glDeleteTextures(1, &texture.id);
  state_->target.release();
}

const std::string& GlRenderer::deviceName() const { return state_->deviceName; }

MeshId GlRenderer::createMesh(const MeshData& mesh) {
  checkMesh(mesh);
  const MeshId id = nextMeshId();
  state_->meshes.emplace(id, GlMesh::upload(mesh));
  return id;
}

// An unknown id is ignored, so destroying a mesh twice does nothing the second time.
void GlRenderer::destroyMesh(MeshId mesh) {
  const auto found = state_->meshes.find(mesh);
  if (found == state_->meshes.end()) return;
  found->second.release();
  state_->meshes.erase(found);
}

bool GlRenderer::hasMesh(MeshId mesh) const { return state_->meshes.contains(mesh); }

TextureId GlRenderer::createTexture(const Image& image) {
  checkImage(image);
  GlTexture texture;
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // Only level 0 is uploaded, and OpenGL's default minifying filter expects mipmaps; without this
  // line the texture would be incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  upload(texture, image);
  const TextureId id = nextTextureId();
  state_->textures.emplace(id, texture);
  return id;
}

// The id stays valid even if the image has another size, and opacity and step are measured afresh.
// Unlike destroying, updating an unknown id is an error.
void GlRenderer::updateTexture(TextureId texture, const Image& image) {
  const auto found = state_->textures.find(texture);
  if (found == state_->textures.end())
    throw RenderError("cannot update texture " + std::to_string(texture.value) + ": no such texture");
  checkImage(image);
  upload(found->second, image);
}

void GlRenderer::destroyTexture(TextureId texture) {
  const auto found = state_->textures.find(texture);
  if (found == state_->textures.end()) return;
  glDeleteTextures(1, &found->second.id);
  state_->textures.erase(found);
}

bool GlRenderer::hasTexture(TextureId texture) const { return state_->textures.contains(texture); }

FrameStats GlRenderer::drawFrame(const Frame& frame) {
  FrameStats stats;
  context_.makeCurrent();
  // A window may report no area, and a framebuffer with a zero side is incomplete: 800x0 is drawn
  // as 800x1.
  const glm::ivec2 size = glm::max(context_.drawableSize(), glm::ivec2(1));
  Target& target = state_->target;
  target.resize(size);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const auto textures = [this](TextureId id) -> OverlayTexture {
    const auto found = state_->textures.find(id);
    if (found == state_->textures.end()) return {};
    return {found->second.id, found->second.opaque, found->second.step};
  };
  // On a software rasteriser every pixel costs: under an opaque picture over the whole
  // screen (a menu's backdrop, a loading screen) neither the 3D view nor the UI before it
  // is drawn.
  const auto cover = frame.overlay.lastCover(Rect{0, 0, float(size.x), float(size.y)}, [this](TextureId id) {
    const auto found = state_->textures.find(id);
    return found != state_->textures.end() && found->second.opaque;
  });
  // The cover is the index of an overlay command, and the overlay starts there. Nothing is cleared
  // in this case, since that picture overwrites every pixel.
  if (cover) {
    stats.hidden = static_cast<std::uint32_t>(frame.draws.size());
  } else {
    // Outside the camera's viewport the screen is black.
    const Rect view = frame.camera.pixelRect(size);
    // The scene pass clears only its own viewport, so a smaller one would leave the last frame's
    // pixels around it. On an 800x600 screen a view starting at x = 200 triggers the clear; one
    // that rounds to the full 800x600 skips it.
    if (std::lround(view.x) > 0 || std::lround(view.y) > 0 || std::lround(view.right()) < size.x ||
        std::lround(view.bottom()) < size.y || std::lround(view.width) < 1 || std::lround(view.height) < 1) {
      glViewport(0, 0, size.x, size.y);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    state_->scene.draw(frame, state_->meshes, size, stats);
  }
  state_->overlay.draw(frame.overlay, cover.value_or(0), size, textures, stats);

  // The copy to the window costs the software rasteriser as much as a full-screen quad: only
  // where someone can see it.
  if (context_.shown()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context_.swapBuffers();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // Set even when nothing was copied to a window, because readback needs only the target.
  state_->presented = true;
  return stats;
}

// Reports a missing frame as text in the result instead of throwing. The picture has the size of
// the last frame drawn, even if the window has been resized since.
PixelReadback GlRenderer::readPixels() {
  if (!state_->presented) return {{}, "no frame has been presented yet"};
  context_.makeCurrent();
  const Target& target = state_->target;
  Image image(target.size.x, target.size.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target.size.x, target.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL's rows run bottom-up; pictures run top-down. A screen has no transparency.
  const std::size_t row = static_cast<std::size_t>(target.size.x) * 4;
  std::vector<std::uint8_t> swap(row);
  auto bytes = image.bytes();
  // Swaps rows from the outside in; with 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays
  // where it is.
  for (int y = 0; y < target.size.y / 2; ++y) {
    std::uint8_t* top = &bytes[static_cast<std::size_t>(y) * row];
    std::uint8_t* bottom = &bytes[static_cast<std::size_t>(target.size.y - 1 - y) * row];
    std::memcpy(swap.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, swap.data(), row);
  }
  // The target's alpha holds whatever the clear colour and blending left there, so it is
  // overwritten.
  for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
  return {std::move(image), {}};
}

void GlRenderer::finish() {
  context_.makeCurrent();
  glFinish();
#ifdef __EMSCRIPTEN__
  // WebGL's finish only flushes; reading a pixel back waits for every command before it.
  std::uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#endif
}

}  // namespace platform::render
