#include <gtest/gtest.h>

#include "platform/engine/Random.h"

using namespace platform;

TEST(Random, RangesAndSeeds) {
  Random a(7), b(7);
  bool sawTop = false, sawBottom = false;
  for (int i = 0; i < 20000; ++i) {
    const int n = a.range(0, 3);
    EXPECT_EQ(n, b.range(0, 3)) << "same seed, same sequence";
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3) << "the top of an int range is excluded";
    sawTop |= n == 2;
    sawBottom |= n == 0;
    const float f = a.range(-1.0f, 1.0f);
    // b repeats each draw that a makes, so both stay at the same place in their sequences for the
    // next comparison.
    b.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(glm::length(a.insideUnitSphere()), 1.0f);
    b.insideUnitSphere();
  }
  EXPECT_TRUE(sawTop && sawBottom);
  EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its bottom";
  EXPECT_EQ(Random(1).range(0, 1000000), Random(1).range(0, 1000000));
  EXPECT_NE(Random(1).value(), Random(2).value());
}

// A point's coordinates are drawn x first, then y, then z, whatever order the compiler gives a
// call's arguments: a browser build and a desktop build place the same points.
TEST(Random, PointsTakeTheirCoordinatesInOrder) {
  for (const uint32_t seed : {1u, 7u, 12345u}) {
    Random sphere(seed), circle(seed), draws(seed);
    const Vec3 p = sphere.insideUnitSphere();
    Vec3 first;
    do first = {draws.range(-1.0f, 1.0f), draws.range(-1.0f, 1.0f), draws.range(-1.0f, 1.0f)};
    while (glm::dot(first, first) > 1.0f);
    EXPECT_EQ(p, first) << "seed " << seed;
    Random again(seed);
    const Vec2 q = circle.insideUnitCircle();
    Vec2 flat;
    do flat = {again.range(-1.0f, 1.0f), again.range(-1.0f, 1.0f)};
    while (glm::dot(flat, flat) > 1.0f);
    EXPECT_EQ(q, flat) << "seed " << seed;
  }
}
