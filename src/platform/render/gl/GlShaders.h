#pragma once
// Every shader of the renderer, written once in the language OpenGL 3.3 core and OpenGL ES
// 3.0 (WebGL 2) share; a preamble per platform makes a complete source of it. The bodies
// keep to that common ground: explicit attribute locations, one fragment output, no texture
// swizzles, no desktop-only built-ins.
#include <string>
#include <vector>

namespace platform::render {

enum class GlslDialect {
  Desktop,  // #version 330 core
  Es,       // #version 300 es, with default precisions (WebGL 2)
};

// The dialect of the platform this build runs on.
GlslDialect platformDialect();

struct ShaderSource {
  std::string name;
  std::string vertex;
  std::string fragment;
};

// The lit program in one of its builds (see GlLitProgram): for `lights` local lights, none
// or a power of two up to litShaderMaxLights, with fog per pixel or per vertex.
inline constexpr int litShaderMaxLights = 16;
// The builds there are for a frame's number of lights: 0, 1, 2, 4, ... litShaderMaxLights.
std::vector<int> litShaderLightCounts();
ShaderSource litShader(GlslDialect dialect, int lights, bool fogPerPixel);
// The overlay's textured, tinted program (see GlOverlayPass).
ShaderSource overlayShader(GlslDialect dialect);
// Every build of every program, for checks that compile them all.
std::vector<ShaderSource> allShaders(GlslDialect dialect);

}  // namespace platform::render
