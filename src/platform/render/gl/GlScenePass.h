#pragma once
// Backend-private: includes OpenGL.
#include "platform/render/Frame.h"
#include "platform/render/FrameStats.h"
#include "platform/render/ResourceId.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlLitProgram.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::render {

struct MeshData;

// A mesh on the GPU: interleaved position + normal, 32-bit indices, and a bounding sphere
// for culling.
struct GlMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  glm::vec3 center{0};
  float radius = 0;
  float longestSide = 0;  // of its triangles

  static GlMesh upload(const MeshData& mesh);
  void release();
};

// The 3D view: culls, sorts (opaque by mesh and front to back, transparent back to front)
// and draws the frame's items with the lit program (GlLitProgram, in the builds they need:
// the one looping over the local lights only for what they can reach).
// Each item's matrix and colour travel as instance attributes, so every run of items sharing
// a mesh is one instanced draw call; per-draw uniform changes would make the software
// rasteriser several times slower.
class GlScenePass {
 public:
  static constexpr int maxLights = GlLitProgram::maxLights;

  GlScenePass();
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;
  // Draws into the bound framebuffer of `screen` pixels.
  void draw(const Frame& frame, const std::unordered_map<MeshId, GlMesh>& meshes, glm::ivec2 screen,
            FrameStats& stats);

 private:
  struct Visible {
    const DrawItem* item;
    const GlMesh* mesh;
    float depth;    // along the camera's forward
    float farSide;  // depth of the far side of its bounding sphere; for opaque items, once
                    // sorted, that of the nearest copy of its mesh
    bool mirrored;  // the matrix turns the winding over
    bool fogPerPixel;  // its triangles are too large for fog from their corners
    bool lit;          // a local light may reach it
    bool split;        // lit, and large: drawn with the lights only inside lightBox_
  };
  // Pixels of the framebuffer, [x0, x1) x [y0, y1), rows from the bottom.
  struct PixelBox {
    GLint x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    float unlit;
  };
  // Picks the local lights that reach the view into litFrame_.
  void chooseLights(const Frame& frame, const glm::vec4 (&planes)[6]);
  // The box of pixels outside which none of the chosen lights reaches, within viewBox_.
  PixelBox lightReach(const glm::mat4& viewProjection, float nearClip) const;
  // Whether any of the chosen lights can reach into a sphere (each gives nothing outside its
  // range and, for a spot, outside its cone).
  bool reachedByLight(const glm::vec3& center, float radius) const;
  // Switches to the build of the lit program for this frame's lights (or none) and that fog,
  // made the first time it is needed and given the frame's uniforms the first time it is
  // used in it.
  void useProgram(bool lit, bool fogPerPixel);
  // Draws items[i] from instance first + i, one call per run of equal mesh, mirroring, fog
  // and lighting.
  void drawRuns(const std::vector<Visible>& items, std::size_t first, FrameStats& stats);

  // Builds by number of local lights (none, or 2^k for k = 0 to 4: a frame's lights rounded up
  // to the next of those, the rest of the loop dark, so that few builds are ever compiled) and
  // fog per pixel or not.
  static constexpr std::size_t builds = 6 * 2;
  static_assert(maxLights == 16);
  std::unique_ptr<GlLitProgram> programs_[builds];
  bool programSet_[builds] = {};
  const GlLitProgram* inUse_ = nullptr;
  LitFrame litFrame_;
  PixelBox viewBox_, lightBox_;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
  std::vector<Visible> opaque_, transparent_;
  std::vector<Instance> instances_;
};

}  // namespace platform::render
