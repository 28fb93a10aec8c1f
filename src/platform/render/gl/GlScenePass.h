#pragma once
// Backend-private: includes OpenGL.
#include "platform/render/Frame.h"
#include "platform/render/FrameStats.h"
#include "platform/render/ResourceId.h"
#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>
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

  static GlMesh upload(const MeshData& mesh);
  void release();
};

// The 3D view: culls, sorts (opaque by mesh and front to back, transparent back to front) and draws the
// frame's items with one lit shader program (in two builds: with and without local lights). Each item's matrix and colour travel as
// instance attributes, so every run of items sharing a mesh is one instanced draw call;
// per-draw uniform changes would make the software rasteriser several times slower.
class GlScenePass {
 public:
  static constexpr int maxLights = 16;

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
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    float unlit;
  };
  // The lit program and where its uniforms are; the one without local lights has none of
  // theirs (-1).
  struct LitProgram {
    explicit LitProgram(bool localLights);
    GlProgram program;
    GLint viewProjection;
    GLint sunDirection, sunColor, ambientSky, ambientGround, cameraPosition, fogColor, fogRange;
    GLint lightCount, lightPositionRange, lightColorCosOuter, lightDirectionCosInner;
  };
  // Picks the local lights that reach the view into lights_; setLights() hands them to `lit`.
  void chooseLights(const Frame& frame, const glm::vec4 (&planes)[6]);
  void setLights(const LitProgram& lit);
  // Draws items[i] from instance first + i, one call per run of equal mesh and mirroring.
  void drawRuns(const std::vector<Visible>& items, std::size_t first, FrameStats& stats);

  LitProgram sunlit_, lit_;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
  std::vector<Visible> opaque_, transparent_;
  std::vector<Instance> instances_;
  std::vector<const Light*> lights_;
};

}  // namespace platform::render
