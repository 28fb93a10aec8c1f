#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/components/MeshParts.h"
#include "platform/render/components/TerrainPaint.h"

namespace platform {

namespace render {
class RenderSystem;
}

// Draws a procedural mesh where its object is, in its material's colour. Shapes, all centred
// on the object unless said otherwise:
//   Box       `size` (x, y, z) metres
//   Sphere    `radius`
//   Capsule   `radius`, `height` tip to tip (upright, like CapsuleCollider)
//   Cylinder  `radius`, `height`
//   Cone      `radius`, `height`, base down
//   Plane     `size.x` by `size.z` metres, facing up
//   Terrain   the ground of the TerrainCollider on the same object, sample for sample, so
//             what is seen is what is walked on; painted by `terrainColors` when their
//             floor colour is set
//   Parts     `parts`, several primitives merged into one mesh with a colour each (a prop)
// The material has two named colours, "_Color" and "_TintColor" (a multiplier, white by
// default; both multiply the colours painted into Parts and Terrain); an alpha below 1
// makes the mesh see-through. Unlit draws the colour as it is.
// Switching the component off hides the mesh.
class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  Vec3 size{1};
  float radius = 0.5f;
  float height = 2;
  std::vector<MeshPart> parts;
  TerrainColors terrainColors;

  const render::Material& material() const { return material_; }
  render::Material& material() { return material_; }
  // Colours by property name, for game code. False (and a warning) for a name the material
  // does not have; nothing for such a name when reading.
  bool setColor(std::string_view property, const Color& color);
  std::optional<Color> getColor(std::string_view property) const;
  bool unlit() const { return material_.unlit; }
  void setUnlit(bool on) { material_.unlit = on; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(TypeBuilder<MeshRenderer>& t);

 protected:
  friend class render::RenderSystem;
  // Fills `out` for this frame, making the shared mesh on first use. False when there is
  // nothing to draw (a bad size, a Terrain without its collider), warned once per problem.
  // Renderers that place or make their mesh their own way override it.
  virtual bool prepare(render::MeshLibrary& meshes, render::DrawItem& out);
  void report(std::string problem);
  virtual void forgetMesh() { meshId_ = {}; }

 private:
  render::Material material_;
  render::RenderSystem* system_ = nullptr;  // the one drawing this renderer, while enabled
  std::size_t slot_ = 0;
  render::MeshKey meshKey_;
  render::MeshId meshId_;
  std::string problem_;  // the last one warned about
};

}  // namespace platform
