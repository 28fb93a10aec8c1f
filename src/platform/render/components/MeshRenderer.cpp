/*
 * Turns a MeshRenderer's shape fields into one draw item. prepare() checks the sizes, builds a
 * MeshKey, finds or creates the mesh in the shared MeshLibrary, then writes mesh, world matrix and
 * material to the item. Whatever changes the vertices has to be in the key, while sizes that only
 * stretch a shape go into the matrix. The last key and mesh id are kept between calls, so an
 * unchanged renderer skips the library. Enabling and disabling register the component with the
 * render system, which the warnings and mesh building do not depend on.
 */
#include "platform/render/components/MeshRenderer.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/Collider.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color toColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

// NaN fails the comparison and infinity fails isfinite, so both count as a bad size, just as zero
// and negative values do.
bool positive(float v) { return v > 0 && std::isfinite(v); }

// The ground of a terrain collider as the physics sees it: one vertex per sample, and
// between samples the plane of the triangle the sample grid makes there. The mesh's cells
// split along the same diagonal as the physics' height field, so the two surfaces agree.
render::MeshData terrainMesh(const TerrainCollider& terrain, const TerrainColors& colors) {
  const physics::HeightFieldShape field = terrain.field();
  render::HeightFieldGrid grid;
  // Samples sit on the corners of cells, so each direction has one cell fewer than samples: 5
  // columns make 4 cells.
  grid.cellsX = field.columns - 1;
  grid.cellsZ = field.rows - 1;
  grid.cellSize = field.cellSizeX;
  render::MeshData mesh =
      render::makeHeightField(grid, [&](float x, float z) { return physics::heightFieldSurface(field, x, z); });
  // Painting reads the finished positions and normals, so it has to follow the mesh build.
  if (colors.painted()) paintTerrain(mesh, colors);
  return mesh;
}

// Hashes what shapes and colours the terrain mesh beyond the dimensions in its key, folding each
// value into the hash of those before it. prepare() recomputes it on each call that finds a usable
// collider, so an edited height or colour leads to a new key and a new mesh. The collider's centre
// is left out because it only moves the mesh.
std::uint64_t terrainContent(const TerrainCollider& terrain, const TerrainColors& colors) {
  std::uint64_t h = render::hashValue(terrain.hillHeight, render::kEmptyContent);
  const std::size_t count = terrain.heights.size();
  h = render::hashValue(count, h);
  if (count > 0) h = render::hashBytes(terrain.heights.data(), count * sizeof(float), h);
  const physics::TerrainRelief& r = terrain.relief;
  for (float v : {r.flatHalfSize, r.bankWidth, r.bankHeight, r.bankJitter, r.hillHeight, r.hillSize, r.hillReach})
    h = render::hashValue(v, h);
  h = render::hashValue(r.seed, h);
  return terrainColorsFingerprint(colors, h);
}

}  // namespace

// Unlike report(), this does not remember its last warning: each call with an unknown name logs
// again.
bool MeshRenderer::setColor(std::string_view property, const Color& color) {
  if (material_.setColor(property, toVec4(color))) return true;
  engine().log().warn("MeshRenderer on " + gameObject().path() + ": the material has no colour \"" +
                      std::string(property) + "\" (it has \"_Color\" and \"_TintColor\")");
  return false;
}

std::optional<Color> MeshRenderer::getColor(std::string_view property) const {
  if (auto c = material_.getColor(property)) return toColor(*c);
  return std::nullopt;
}

// Without a render system among the engine's services, as when nothing is drawn, the renderer
// simply stays unregistered.
void MeshRenderer::onEnable() {
  if (auto* system = engine().service<render::RenderSystem>()) system->add(*this);
}

void MeshRenderer::onDisable() {
  if (system_) system_->remove(*this);
}

void MeshRenderer::onDestroy() {
  if (system_) system_->remove(*this);
}

// Logs a problem only when it differs from the last one, since prepare() reports its result on
// every call. An empty string clears the memory without logging, so a size that is bad, then
// fixed, then bad again is warned about twice.
void MeshRenderer::report(std::string problem) {
  if (problem == problem_) return;
  problem_ = std::move(problem);
  if (!problem_.empty()) engine().log().warn("MeshRenderer on " + gameObject().path() + ": " + problem_);
}

bool MeshRenderer::prepare(render::MeshLibrary& meshes, render::DrawItem& out) {
  // Shapes that stretch without changing their look share one unit mesh, scaled per object.
  render::MeshKey key{static_cast<std::uint32_t>(mesh)};
  glm::mat4 local(1);
  const TerrainCollider* terrain = nullptr;
  std::string problem;
  switch (mesh) {
    case MeshShape::Box:
      if (!positive(size.x) || !positive(size.y) || !positive(size.z)) problem = "a Box needs a size > 0 on every axis";
      local = glm::scale(glm::mat4(1), size);
      break;
    case MeshShape::Sphere:
      if (!positive(radius)) problem = "a Sphere needs a radius > 0";
      // The unit sphere has radius 0.5, so the scale is the diameter: a radius of 2 scales by 4,
      // and 0.5 * 4 = 2.
      local = glm::scale(glm::mat4(1), glm::vec3(radius * 2));
      break;
    case MeshShape::Cylinder:
    case MeshShape::Cone:
      if (!positive(radius) || !positive(height)) problem = "a Cylinder or Cone needs a radius and height > 0";
      local = glm::scale(glm::mat4(1), glm::vec3(radius * 2, height, radius * 2));
      break;
    case MeshShape::Plane:
      if (!positive(size.x) || !positive(size.z)) problem = "a Plane needs a size > 0 along x and z";
      local = glm::scale(glm::mat4(1), glm::vec3(size.x, 1, size.z));
      break;
    case MeshShape::Capsule:
      // Stretching would flatten the round ends, so each proportion has a mesh of its own.
      if (!positive(radius) || !positive(height)) problem = "a Capsule needs a radius and height > 0";
      key.dimensions = {radius, height, 0};
      break;
    case MeshShape::Terrain:
      terrain = gameObject().getComponent<TerrainCollider>();
      if (!terrain) {
        problem = "a Terrain draws the TerrainCollider on its object, and there is none";
      } else if (terrain->columns < 2 || terrain->rows < 2 || !positive(terrain->cellSize)) {
        // A single row or column of samples would leave no cells between them to draw.
        problem = "its TerrainCollider needs at least 2 x 2 samples and a cellSize > 0";
      } else {
        key.dimensions = {static_cast<float>(terrain->columns), static_cast<float>(terrain->rows), terrain->cellSize};
        key.content = terrainContent(*terrain, terrainColors);
        local = glm::translate(glm::mat4(1), terrain->center);
      }
      break;
    case MeshShape::Parts:
      if (parts.empty()) problem = "Parts needs at least one part";
      key.content = partsFingerprint(parts);
      break;
  }
  // The library is asked only when the key changed or no id is held, as after forgetMesh() or a
  // failed call. A key already in the library, perhaps from another object, saves building the
  // mesh.
  if (problem.empty() && (!meshId_ || !(key == meshKey_))) {
    meshId_ = meshes.find(key);
    if (!meshId_) {
      // A builder's exception becomes a problem text, so one bad renderer is warned about and not
      // drawn instead of ending the frame.
      try {
        render::MeshData data;
        switch (mesh) {
          case MeshShape::Box: data = render::makeBox(); break;
          case MeshShape::Sphere: data = render::makeSphere(0.5f); break;
          case MeshShape::Cylinder: data = render::makeCylinder(0.5f, 1); break;
          case MeshShape::Cone: data = render::makeCone(0.5f, 1); break;
          case MeshShape::Plane: data = render::makePlane(1, 1); break;
          case MeshShape::Capsule: data = render::makeCapsule(radius, height); break;
          case MeshShape::Terrain: data = terrainMesh(*terrain, terrainColors); break;
          case MeshShape::Parts: data = makeParts(parts); break;
        }
        meshId_ = meshes.add(key, data);
      } catch (const std::invalid_argument& e) {
        problem = e.what();
      } catch (const render::RenderError& e) {
        problem = e.what();
      }
    }
    meshKey_ = key;
  }
  report(problem);
  if (!problem.empty()) {
    // Dropping the id makes the next call look the mesh up again even if the key is the same by
    // then.
    meshId_ = {};
    return false;
  }
  out.mesh = meshId_;
  // The local matrix applies first: the unit mesh gets its size, or the terrain its centre, in the
  // object's frame before the object's transform places it.
  out.world = transform().localToWorldMatrix() * local;
  out.material = material_;
  return true;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .field("size", &MeshRenderer::size)
      .field("radius", &MeshRenderer::radius)
      .field("height", &MeshRenderer::height)
      .field("parts", &MeshRenderer::parts)
      .field("terrainColors", &MeshRenderer::terrainColors)
      .property<Color>(
          "color", [](const MeshRenderer& r) { return toColor(r.material_.color); },
          [](MeshRenderer& r, Color c) { r.material_.color = toVec4(c); })
      .property<Color>(
          "tintColor", [](const MeshRenderer& r) { return toColor(r.material_.tintColor); },
          [](MeshRenderer& r, Color c) { r.material_.tintColor = toVec4(c); })
      .property<bool>(
          "unlit", [](const MeshRenderer& r) { return r.material_.unlit; },
          [](MeshRenderer& r, bool on) { r.material_.unlit = on; });
}

}  // namespace platform
