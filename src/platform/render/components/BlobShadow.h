#pragma once
// A soft dark patch on the ground under its object: the cheap shadow that sets people and
// props on the ground. Each frame it looks straight down from a little above the object for
// the first solid collider that is not the object's own (nor a child's), and lies there,
// tilted to that surface, `size` (x by z metres, turning with the object about the vertical)
// with its edge fading out over `softness`. `round` draws an ellipse, else a rectangle.
// Nothing under it within `reach` metres: nothing drawn. A static object looks only once.
#include "platform/render/components/MeshRenderer.h"

namespace platform {

class BlobShadow : public MeshRenderer {
 public:
  Vec2 size{1, 1};
  float softness = 0.3f;
  float strength = 0.45f;  // how dark at the middle, 0 to 1
  bool round = true;
  float reach = 3;

  void awake() override;
  static void describe(TypeBuilder<BlobShadow>& t);

 protected:
  bool prepare(render::MeshLibrary& meshes, render::DrawItem& out) override;
  void forgetMesh() override;

 private:
  bool findGround();

  render::MeshKey shadowKey_;
  render::MeshId shadowMesh_;
  bool looked_ = false;
  Vec3 lookedFrom_{0};
  Quat lookedTurn_{1, 0, 0, 0};
  bool grounded_ = false;
  Vec3 groundPoint_{0};
  Vec3 groundNormal_{0, 1, 0};
};

// A flat patch facing up, `size` across, its colour's alpha fading from 1 inside to 0 at
// the edge over `softness` metres: an ellipse (`round`) or a rectangle.
render::MeshData makeShadowPatch(const Vec2& size, float softness, bool round);

}  // namespace platform
