/*
 * Checks the transform's angle conventions, its conversion between local and world values,
 * reparenting and the order of children. Most tests place a few objects by hand and compare with
 * values that can be worked out on paper. The longest one applies a chain of changes to a small
 * hierarchy and compares each world pose with one computed independently from the local values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// Compares each component with an absolute tolerance, since rotations through quaternions leave
// small rounding errors.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, EulerConventions) {
  // Yaw turns forward towards right, pitch looks down, and euler() inverts eulerAngles().
  expectNear(math::euler(0, 90, 0) * math::forward, {1, 0, 0});
  expectNear(math::euler(90, 0, 0) * math::forward, {0, -1, 0});
  // The angles come back as they went in, so they lie between 0 and 360: a pitch of 350 stands for
  // 10 degrees upwards. The pitches stay off 90, where yaw and roll can no longer be told apart.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 200, 5), Vec3(0, 270, 0), Vec3(80, 45, 0)})
    expectNear(math::eulerAngles(math::euler(e)), e);
  expectNear(math::lookRotation({0, 0, -1}) * math::forward, {0, 0, -1});
}

// The child's local (0, 0, 1) is first scaled by 2, then turned by the yaw of 90 from +z to +x,
// then moved by 10, which gives (12, 0, 0). Going back, the world offset (0, 5, 0) is not changed
// by the yaw and is halved to 2.5.
TEST(Transform, WorldAndLocalThroughParents) {
  Engine engine;
  GameObject* parent = engine.createObject("P");
  GameObject* child = engine.createObject("C", parent);
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  child->transform().setLocalPosition({0, 0, 1});
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), {1, 0, 0});
  child->transform().setPosition({10, 5, 0});
  expectNear(child->transform().localPosition(), {0, 2.5f, 0});
  expectNear(parent->transform().inverseTransformPoint(child->transform().position()), {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
  Engine engine;
  GameObject* a = engine.createObject("A");
  GameObject* b = engine.createObject("B");
  a->transform().setPosition({1, 2, 3});
  b->transform().setPosition({5, 0, 0});
  // Keeping the world pose rewrites the local position: (1, 2, 3) less the parent's (5, 0, 0) is
  // (-4, 2, 3).
  a->transform().setParent(&b->transform(), true);
  expectNear(a->transform().position(), {1, 2, 3});
  expectNear(a->transform().localPosition(), {-4, 2, 3});
  a->transform().setParent(nullptr, false);
  expectNear(a->transform().position(), {-4, 2, 3});  // local values kept, world follows
  b->transform().setParent(&a->transform());
  a->transform().setParent(&b->transform());  // would be a cycle: refused
  EXPECT_EQ(a->transform().parent(), nullptr);
}

// World values are kept between calls; every change above a transform must show in it at
// once. Each step reads every world pose (so all of them are kept) and compares it with one
// worked out afresh from the local values up the chain.
TEST(Transform, KeptWorldPoseFollowsEveryChangeAbove) {
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Recurses to the root and combines downwards: scale the local position, rotate it, then add the
  // parent's position. Scales multiply axis by axis, which is what lossyScale() is compared with.
  // It is a std::function so that the lambda can call itself.
  std::function<Pose(const Transform&)> fresh = [&](const Transform& t) -> Pose {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Pose p = fresh(*t.parent());
    return {p.position + p.rotation * (p.scale * t.localPosition()), p.rotation * t.localRotation(),
            p.scale * t.localScale()};
  };
  Engine engine;
  GameObject* a = engine.createObject("A");
  GameObject* b = engine.createObject("B", a);
  GameObject* c = engine.createObject("C", b);
  GameObject* d = engine.createObject("D", c);
  GameObject* e = engine.createObject("E");
  // A Ref tests false once its object is gone, so the loop below can skip it where a raw pointer
  // would dangle.
  const std::vector<Ref<GameObject>> all{a, b, c, d, e};  // some go away on the way
  // The steps build on each other and run in this order. The one that destroys a has to stay last,
  // because the steps hold raw pointers to the objects.
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"move the root", [&] { a->transform().setPosition({3, 1, -2}); }},
      {"turn the root", [&] { a->transform().setEulerAngles({0, 90, 0}); }},
      {"scale the root", [&] { a->transform().setLocalScale({2, 1, 0.5f}); }},
      {"move a middle parent", [&] { b->transform().setLocalPosition({0, 2, 1}); }},
      {"turn a middle parent", [&] { b->transform().setLocalEulerAngles({30, 0, 10}); }},
      {"rotate in its own frame", [&] { c->transform().rotate({0, 45, 0}); }},
      {"rotate in the world", [&] { c->transform().rotate({10, 0, 0}, Space::World); }},
      {"translate the leaf", [&] { d->transform().translate({1, 0, 0}); }},
      {"rotate around a point", [&] { b->transform().rotateAround({0, 0, 0}, {0, 1, 0}, 60); }},
      {"look at a point", [&] { c->transform().lookAt({10, 0, 10}); }},
      {"reparent keeping the world pose", [&] { c->transform().setParent(&e->transform()); }},
      {"move the new parent", [&] { e->transform().setPosition({-5, 0, 4}); }},
      {"move the old parent", [&] { b->transform().setPosition({7, 7, 7}); }},
      {"reparent keeping the local values", [&] { c->transform().setParent(&a->transform(), false); }},
      {"move the grandparent", [&] { a->transform().setLocalPosition({1, 1, 1}); }},
      {"to the root of the scene", [&] { d->transform().setParent(nullptr); }},
      {"world pose of a child", [&] { d->transform().setPositionAndRotation({2, 0, 2}, math::euler(0, 10, 0)); }},
      {"a parent goes away", [&] {
         engine.destroy(a);
         engine.frame();
       }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    for (const Ref<GameObject>& o : all) {
      if (!o) continue;
      const Pose want = fresh(o->transform());
      expectNear(o->transform().position(), want.position);
      expectNear(o->transform().lossyScale(), want.scale);
      // A quaternion and its negative are the same rotation, hence the absolute value. The dot
      // product is the cosine of half the angle between the two, so this bound allows about half a
      // degree.
      EXPECT_GT(std::abs(glm::dot(o->transform().rotation(), want.rotation)), 1 - 1e-5f) << o->name();
    }
  }
}

TEST(Transform, ChildOrder) {
  Engine engine;
  GameObject* root = engine.createObject("Root");
  for (const char* n : {"one", "two", "three"}) engine.createObject(n, root);
  Transform& t = root->transform();
  ASSERT_EQ(t.childCount(), 3);
  // The order becomes three, one, two, so "one" now has index 1. An index past the end yields
  // null.
  t.child(2)->setAsFirstSibling();
  EXPECT_EQ(t.child(0)->gameObject().name(), "three");
  EXPECT_EQ(t.child(1)->siblingIndex(), 1);
  EXPECT_EQ(t.child(5), nullptr);
  EXPECT_EQ(t.find("two")->gameObject().name(), "two");
}

}  // namespace
