#pragma once
// Private to the Bullet backend: one collider's Bullet shape, built from its description and
// owning everything Bullet points into (mesh arrays, height samples), at a stable address.
#include <memory>

#include <LinearMath/btTransform.h>

#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace platform::physics {

class BulletShape {
 public:
  // Throws PhysicsError for a description no shape can be made of.
  explicit BulletShape(Shape source);
  ~BulletShape();
  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;

  const Shape& source() const { return source_; }
  btCollisionShape* shape() const { return shape_.get(); }
  // From the collider's frame to the Bullet shape's frame (height fields are centred by
  // Bullet; ours start at their first sample).
  const btTransform& offset() const { return offset_; }
  // Mesh and height field shapes cannot move by simulation.
  bool isConcave() const { return concave_; }
  float volume() const { return volume_; }
  // Half the thinnest dimension: how far the shape may move in one step before it could
  // tunnel through a wall.
  float innerRadius() const { return innerRadius_; }

 private:
  Shape source_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  std::unique_ptr<btCollisionShape> shape_;
  btTransform offset_ = btTransform::getIdentity();
  bool concave_ = false;
  float volume_ = 0.0f;
  float innerRadius_ = 0.0f;
};

}  // namespace platform::physics
