#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, EulerConventions) {
  // Yaw turns forward towards right, pitch looks down, and euler() inverts eulerAngles().
  expectNear(math::euler(0, 90, 0) * math::forward, {1, 0, 0});
  expectNear(math::euler(90, 0, 0) * math::forward, {0, -1, 0});
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 200, 5), Vec3(0, 270, 0), Vec3(80, 45, 0)})
    expectNear(math::eulerAngles(math::euler(e)), e);
  expectNear(math::lookRotation({0, 0, -1}) * math::forward, {0, 0, -1});
}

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
  a->transform().setParent(&b->transform(), true);
  expectNear(a->transform().position(), {1, 2, 3});
  expectNear(a->transform().localPosition(), {-4, 2, 3});
  a->transform().setParent(nullptr, false);
  expectNear(a->transform().position(), {-4, 2, 3});  // local values kept, world follows
  b->transform().setParent(&a->transform());
  a->transform().setParent(&b->transform());  // would be a cycle: refused
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(Transform, ChildOrder) {
  Engine engine;
  GameObject* root = engine.createObject("Root");
  for (const char* n : {"one", "two", "three"}) engine.createObject(n, root);
  Transform& t = root->transform();
  ASSERT_EQ(t.childCount(), 3);
  t.child(2)->setAsFirstSibling();
  EXPECT_EQ(t.child(0)->gameObject().name(), "three");
  EXPECT_EQ(t.child(1)->siblingIndex(), 1);
  EXPECT_EQ(t.child(5), nullptr);
  EXPECT_EQ(t.find("two")->gameObject().name(), "two");
}

}  // namespace
