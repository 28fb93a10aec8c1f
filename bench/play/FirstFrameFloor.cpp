// What the first drawn frame costs before any of the game: the process starts, makes the
// offscreen OpenGL context the game draws with (no window; Mesa's software renderer here),
// clears a 1280x720 framebuffer with a depth buffer, as the game's renderer draws into, and
// reads it back, then ends. No shader of ours, no texture, no scene. Timed and measured from
// outside, like the game's own `--screenshot 0`:
//
//   LP_NUM_THREADS=1 /usr/bin/time -v build/release/bench/play/first_frame_floor
//
// Prints the renderer's name, or why there is no context (exit 1).
#include <epoxy/gl.h>

#include <iostream>
#include <vector>

#include "platform/render/RenderError.h"
#include "platform/render/gl/EglOffscreenContext.h"

int main() {
  constexpr int width = 1280, height = 720;
  try {
    platform::render::EglOffscreenContext context({width, height});
    GLuint framebuffer = 0, buffers[2] = {};
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw platform::render::RenderError("the framebuffer is incomplete");
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &framebuffer);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::cout << (name ? name : "unknown") << "\n";
    return pixels[0] == 26 ? 0 : 1;  // 0.1 of 255
  } catch (const platform::render::RenderError& e) {
    std::cerr << "first_frame_floor: " << e.what() << "\n";
    return 1;
  }
}
