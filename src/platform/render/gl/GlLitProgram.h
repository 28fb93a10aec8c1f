#pragma once
// Backend-private: includes OpenGL.
#include "platform/render/Glm.h"
#include "platform/render/Light.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlShaders.h"

#include <vector>

namespace platform::render {

// What the lit program takes once a frame: the view, the sun, the ambient light, the fog and
// the local lights that reach the view (at most maxLights).
struct LitFrame {
  glm::mat4 viewProjection{1};
  glm::vec3 sunDirection{0, -1, 0}, sunColor{0};
  glm::vec3 ambientSky{0}, ambientGround{0};
  glm::vec3 cameraPosition{0};
  glm::vec3 fogColor{0};
  glm::vec2 fogRange{0};  // start and end; equal for no fog
  std::vector<const Light*> lights;
};

// The program that draws meshes, in one of its builds. Sun and ambient light are
// Lambert shading worked out at the vertices and blended across each triangle (on a
// software rasteriser every instruction per pixel counts, and the meshes are flat-faced or
// finely rounded enough for the two to look alike); local lights are worked out per pixel.
// The builds leave out what a draw does not need:
// - lights: the number of local lights it loops over, none at all for 0 (the software
//   rasteriser runs a loop's body once for every pixel even when it has nothing to do), the
//   frame's lights followed by dark ones where the build's loop is longer;
// - fogPerPixel off: the fog is worked out at the vertices too, which only meshes whose
//   triangles are small next to the fog's depth may use (the distance to the camera is
//   nearly linear across them).
class GlLitProgram {
 public:
  static constexpr int maxLights = litShaderMaxLights;

  GlLitProgram(int lights, bool fogPerPixel);
  GlLitProgram(const GlLitProgram&) = delete;
  GlLitProgram& operator=(const GlLitProgram&) = delete;

  void use() const { program_.use(); }
  // Sets every uniform; the program must be in use. The frame has as many lights as the build.
  void set(const LitFrame& frame) const;

 private:
  int lights_;
  GlProgram program_;
  GLint viewProjection_;
  GLint sunDirection_, sunColor_, ambientSky_, ambientGround_, cameraPosition_, fogColor_, fogRange_;
  GLint lightPositionRange_, lightColorCosOuter_, lightDirectionCosInner_;
};

}  // namespace platform::render
