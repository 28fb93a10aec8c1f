/*
 * Checks a collider description and builds the matching Bullet shape from it, throwing
 * PhysicsError when the numbers cannot make one. The description is first moved into source_ and
 * the shape is built from that member, because Bullet reads mesh vertices and height samples in
 * place instead of copying them. Boxes, spheres and capsules also get a volume and an inner
 * radius, which the world uses to spread mass and to set up swept collision. Meshes and height
 * fields leave both at 0 and are marked concave.
 */
#include "platform/physics/bullet/BulletShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/physics/bullet/BulletConvert.h"

namespace platform::physics {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// NaN and infinity fail here too, so a bad number is reported before Bullet sees it.
bool positive(float v) { return std::isfinite(v) && v > 0.0f; }

[[noreturn]] void fail(const std::string& what) { throw PhysicsError("physics: " + what); }

}  // namespace

// The branches look into source_, not the parameter, which is moved from by then. The mesh and
// height pointers given to Bullet stay good for as long as this object lives.
BulletShape::BulletShape(Shape source) : source_(std::move(source)) {
  if (const auto* box = std::get_if<BoxShape>(&source_)) {
    const Vec3 h = box->halfExtents;
    if (!positive(h.x) || !positive(h.y) || !positive(h.z)) {
      fail("box half extents must be positive");
    }
    shape_ = std::make_unique<btBoxShape>(toBt(h));
    // The sides are twice the half extents, hence the 8: half extents 1, 2 and 0.5 give a volume
    // of 8 and an inner radius of 0.5.
    volume_ = 8.0f * h.x * h.y * h.z;
    innerRadius_ = std::min({h.x, h.y, h.z});
  } else if (const auto* sphere = std::get_if<SphereShape>(&source_)) {
    if (!positive(sphere->radius)) fail("sphere radius must be positive");
    const float r = sphere->radius;
    shape_ = std::make_unique<btSphereShape>(r);
    volume_ = 4.0f / 3.0f * kPi * r * r * r;
    innerRadius_ = r;
  } else if (const auto* capsule = std::get_if<CapsuleShape>(&source_)) {
    if (!positive(capsule->radius)) fail("capsule radius must be positive");
    if (!std::isfinite(capsule->height) || capsule->height < 0.0f) {
      fail("capsule height must not be negative");
    }
    const float r = capsule->radius;
    // A capsule shorter than its two caps is a sphere, as engines treat it.
    const float cylinder = std::max(0.0f, capsule->height - 2.0f * r);
    shape_ = std::make_unique<btCapsuleShape>(r, cylinder);
    // With radius 0.5 and height 2 the cylinder is 1 long and the volume about 0.785 + 0.524 =
    // 1.309. With height 0.8 the cylinder is 0 and the ball alone remains.
    volume_ = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
    innerRadius_ = r;
  } else if (const auto* mesh = std::get_if<MeshShape>(&source_)) {
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
      fail("mesh needs three indices per triangle and at least one triangle");
    }
    for (const Vec3& v : mesh->vertices) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        fail("mesh vertex is not a finite number");
      }
    }
    indices_.reserve(mesh->indices.size());
    for (uint32_t i : mesh->indices) {
      // An empty vertex list fails here on the first index, so front() below has a vertex to point
      // at.
      if (i >= mesh->vertices.size()) {
        fail("mesh index " + std::to_string(i) + " is past its " +
             std::to_string(mesh->vertices.size()) + " vertices");
      }
      indices_.push_back(static_cast<int>(i));
    }
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    // Bullet only reads through these pointers; the arrays belong to this object.
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices.front().x),
        static_cast<int>(sizeof(Vec3)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
    concave_ = true;
  } else if (const auto* field = std::get_if<HeightFieldShape>(&source_)) {
    if (field->columns < 2 || field->rows < 2) {
      fail("height field needs at least 2 x 2 samples");
    }
    if (!positive(field->cellSizeX) || !positive(field->cellSizeZ)) {
      fail("height field cell sizes must be positive");
    }
    // Widened before multiplying, so large grids do not overflow an int.
    const size_t expected = static_cast<size_t>(field->columns) * static_cast<size_t>(field->rows);
    if (field->heights.size() != expected) {
      fail("height field has " + std::to_string(field->heights.size()) + " samples, expected " +
           std::to_string(expected));
    }
    float lo = field->heights.front();
    float hi = lo;
    for (float h : field->heights) {
      if (!std::isfinite(h)) fail("height field sample is not a finite number");
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
    auto terrain = std::make_unique<btHeightfieldTerrainShape>(
        field->columns, field->rows, field->heights.data(), lo, hi, 1, false);
    // Bullet spaces samples one unit apart, so the scaling sets the cell size; y stays 1 because
    // the heights are used as given. The offset below must use the same cell sizes: 5 columns 2
    // apart span 8, which puts the centre at x = 4, and heights from -1 to 3 put it at y = 1.
    terrain->setLocalScaling(btVector3(field->cellSizeX, 1.0f, field->cellSizeZ));
    // Bullet centres the field on its bounding box; ours starts at sample (0, 0), height 0.
    offset_.setOrigin(btVector3(0.5f * field->cellSizeX * static_cast<float>(field->columns - 1),
                                0.5f * (lo + hi),
                                0.5f * field->cellSizeZ * static_cast<float>(field->rows - 1)));
    shape_ = std::move(terrain);
    concave_ = true;
  }
}

// Defined here because the header only declares the Bullet types. Members go in reverse order, so
// the shape is gone before the mesh interface, and that before the arrays it reads.
BulletShape::~BulletShape() = default;

}  // namespace platform::physics
