/*
 * Builds navigation meshes from boxes made in code and checks what they answer: nearest points,
 * paths, ray casts, area costs, saved bytes and refusals. Tests of the plain walled floor share
 * the fixture's mesh, which is built anew for each test; the others fill a NavGeometry, hand it to
 * buildRecastNavMesh and query the result. Bad input has to surface as NavError, while a place out
 * of reach comes back as an empty optional or an Invalid path. The crafted-tile test uses Detour's
 * own structs because it edits the saved tile in place.
 */
#include <DetourNavMesh.h>

#include <cstring>
#include <utility>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "NavFixture.h"

namespace platform::nav::testing {
namespace {

using NavMeshTest = NavFixture;

// The floor runs from -20 to 20, so the bounds may fall up to 1 m short of it at either end in x
// and still pass.
TEST_F(NavMeshTest, BuildsOverTheFloor) {
  EXPECT_GT(mesh->polygonCount(), 0);
  const NavBounds b = mesh->bounds();
  EXPECT_LT(b.min.x, -19.0f);
  EXPECT_GT(b.max.x, 19.0f);
  EXPECT_EQ(mesh->settings(), NavBuildSettings{});
}

// Reach is a straight-line distance that counts height: a point 1 m above the floor is found
// within 1.5 m and missed within 0.5 m. From the wall's centre the nearest ground is about 1.1 m
// away, 0.5 m of half thickness plus about 0.6 m of clearance, so a reach of 1 m misses it and 2 m
// finds it.
TEST_F(NavMeshTest, SamplePositionFindsTheNearestWalkablePointWithinReach) {
  struct Case {
    const char* name;
    Vec3 point;
    float maxDistance;
    uint32_t mask;
    bool found;
    float distance;  // when found
  };
  const Case cases[] = {
      {"on the floor", {3, 0, 5}, 1.0f, kAllAreas, true, 0.0f},
      {"a metre above, within reach", {3, 1, 5}, 1.5f, kAllAreas, true, 1.0f},
      {"a metre above, out of reach", {3, 1, 5}, 0.5f, kAllAreas, false, 0},
      {"inside the wall, out of reach", {0, 0, 0}, 1.0f, kAllAreas, false, 0},
      {"inside the wall, within reach", {0, 0, 0}, 2.0f, kAllAreas, true, 1.1f},
      {"far off the floor", {100, 0, 0}, 5.0f, kAllAreas, false, 0},
      {"area left out of the mask", {3, 0, 5}, 1.0f, areaBit(3), false, 0},
      {"walkable area mask", {3, 0, 5}, 1.0f, areaBit(kWalkableArea), true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = mesh->samplePosition(c.point, c.maxDistance, c.mask);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 0.15f);
    // The distance must agree with the returned position itself, so the slack is far tighter than
    // on the table's rounded values.
    EXPECT_NEAR(glm::length(hit->position - c.point), hit->distance, 1e-4f);
    EXPECT_NEAR(hit->position.y, 0.0f, 0.2f);
    EXPECT_FALSE(inWall(hit->position, 0.4f)) << "kept an agent radius off the wall";
    EXPECT_EQ(hit->area, kWalkableArea);
  }
}

// True when the straight segment a-b passes through the wall's footprint grown by `margin`.
bool crossesWall(const Vec3& a, const Vec3& b, float margin) {
  // Tests 101 evenly spaced points. On a 20 m segment they lie 0.2 m apart, well under the 1.6 m
  // that the wall's thickness takes up with a margin of 0.3 m on both sides.
  for (int i = 0; i <= 100; ++i) {
    if (inWall(a + (b - a) * (static_cast<float>(i) / 100.0f), margin)) return true;
  }
  return false;
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
  const NavPath path = mesh->findPath({0, 0, -10}, {0, 0, 10});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u) << "at least one turn round a wall end";
  EXPECT_NEAR(path.corners.front().z, -10.0f, 0.1f);
  EXPECT_NEAR(path.corners.back().z, 10.0f, 0.1f);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    EXPECT_FALSE(crossesWall(path.corners[i - 1], path.corners[i], 0.3f)) << "segment " << i;
  }
  // Round a wall end about 11 m off the line: twice the hypotenuse of 11 and 10.
  EXPECT_NEAR(path.length(), 2.0f * std::hypot(11.1f, 10.0f), 1.5f);
  // No wall in the way: a straight line.
  const NavPath open = mesh->findPath({-15, 0, -10}, {-15, 0, 10});
  // Two corners are just the start and the end, so the path has no turn in it.
  ASSERT_EQ(open.corners.size(), 2u);
  EXPECT_NEAR(open.length(), 20.0f, 0.1f);
}

TEST_F(NavMeshTest, UnreachableAndOffMeshEnds) {
  // The roof covers x from 30 to 40 with its top at y = 5.5, which leaves a 10 m gap to the
  // floor's edge at x = 20. Both ends of the first search lie on the mesh but are not connected,
  // which gives Partial and a path to the closest reachable place. An end with no mesh near it
  // gives Invalid, whichever end it is.
  NavGeometry g = floorWithWall();
  // A rooftop 5 m up with no way onto it.
  g.addBox(at({35, 5, 0}), {5, 0.5f, 5});
  const auto withRoof = buildRecastNavMesh(g);
  const NavPath partial = withRoof->findPath({0, 0, -10}, {35, 5.5f, 0});
  EXPECT_EQ(partial.status, NavPathStatus::Partial);
  ASSERT_FALSE(partial.corners.empty());
  EXPECT_GT(partial.corners.back().x, 18.0f) << "ends at the floor's edge nearest the roof";
  EXPECT_NEAR(partial.corners.back().y, 0.0f, 0.2f);

  EXPECT_EQ(withRoof->findPath({0, 0, -10}, {200, 0, 0}).status, NavPathStatus::Invalid);
  EXPECT_EQ(withRoof->findPath({200, 0, 0}, {0, 0, -10}).status, NavPathStatus::Invalid);
  EXPECT_TRUE(withRoof->findPath({200, 0, 0}, {0, 0, -10}).corners.empty());
}

TEST_F(NavMeshTest, AreasSteerPathsByMaskAndCost) {
  // A river (area 2) across the floor, with a ford of plain ground at its far east end.
  NavGeometry g;
  addFloor(g);
  // The river's top is flush with the floor and covers x from -20 to 15 and z from -1 to 1, so the
  // ford is the strip from x = 15 to 20.
  g.addBox(at({-2.5f, -0.5f, 0}), {17.5f, 0.5f, 1.0f}, 2);
  const auto riverMesh = buildRecastNavMesh(g);
  const Vec3 from{0, 0, -10};
  const Vec3 to{0, 0, 10};

  EXPECT_NEAR(riverMesh->findPath(from, to).length(), 20.0f, 0.2f) << "wades straight across";
  const NavPath dry = riverMesh->findPath(from, to, kAllAreas & ~areaBit(2));
  ASSERT_EQ(dry.status, NavPathStatus::Complete);
  EXPECT_GT(dry.length(), 30.0f) << "walks round by the ford";
  for (const Vec3& c : dry.corners) EXPECT_FALSE(std::abs(c.z) < 1.0f && c.x < 14.0f);

  // The cost multiplies the distance walked in the area. Straight across is then about 18 m of
  // floor plus 2 m at 20, or 58, against roughly 36 for the way by the ford. The cost stays with
  // the mesh, so the search at the default cost has to come before this.
  riverMesh->setAreaCost(2, 20.0f);
  EXPECT_FLOAT_EQ(riverMesh->areaCost(2), 20.0f);
  EXPECT_GT(riverMesh->findPath(from, to).length(), 30.0f) << "wading now costs more";
  EXPECT_THROW(riverMesh->setAreaCost(2, 0.5f), NavError);
  EXPECT_THROW(riverMesh->setAreaCost(16, 2.0f), NavError);

  const auto wet = riverMesh->samplePosition({0, 0, 0}, 0.5f, areaBit(2));
  ASSERT_TRUE(wet);
  EXPECT_EQ(wet->area, 2);
  // The river's near edge at z = -1 is 9 m from this point, well past the 3 m reach.
  EXPECT_FALSE(riverMesh->samplePosition({0, 0, -10}, 3.0f, areaBit(2)));
}

TEST_F(NavMeshTest, NotWalkableAndSteepGroundIsLeftOut) {
  NavGeometry g;
  addFloor(g);
  // A patch marked not walkable sits flush in the floor; a 60 degree ramp rises at its side.
  g.addBox(at({10, -0.5f, 10}), {3, 0.5f, 3}, kNotWalkableArea);
  // The rotation is applied after the translation matrix, so the box tilts about its own centre,
  // which stays where at() puts it.
  g.addBox(glm::rotate(at({-10, 2, -10}), glm::radians(60.0f), Vec3(1, 0, 0)), {2, 0.1f, 4});
  g.addBox(glm::rotate(at({-10, 1, 10}), glm::radians(20.0f), Vec3(1, 0, 0)), {2, 0.1f, 4});
  const auto m = buildRecastNavMesh(g);
  // The patch covers 7 to 13 in x and z, so ordinary ground starts 3 m from its centre, out of the
  // 1 m reach. The ramp samples below use a reach of 0.5 m for the same reason: the floor under
  // them is more than a metre down and cannot answer in the ramp's place.
  EXPECT_FALSE(m->samplePosition({10, 0, 10}, 1.0f));
  EXPECT_TRUE(m->samplePosition({10, 0, 15}, 1.0f));
  const auto steep = m->samplePosition({-10, 2, -10}, 0.5f);
  EXPECT_FALSE(steep.has_value());
  EXPECT_TRUE(m->samplePosition({-10, 1.1f, 10}, 0.5f).has_value()) << "a gentle ramp is ground";
}

TEST_F(NavMeshTest, RaycastStopsAtWallsAndPassesInTheOpen) {
  // The ray stops at the mesh's edge and not at the wall's face: 0.5 m of wall and about 0.6 m of
  // clearance put it near z = -1.1, 3.9 m from the start. The normal points back towards the
  // start.
  const auto hit = mesh->raycast({0, 0, -5}, {0, 0, 5});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.z, -1.1f, 0.25f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);
  EXPECT_NEAR(hit->distance, 3.9f, 0.25f);
  EXPECT_FALSE(mesh->raycast({-15, 0, -5}, {-15, 0, 5}));
  const auto off = mesh->raycast({100, 0, 0}, {101, 0, 0});
  ASSERT_TRUE(off) << "a walk starting off the mesh is blocked at once";
  EXPECT_FLOAT_EQ(off->distance, 0.0f);
}

TEST_F(NavMeshTest, SerializedMeshLoadsBackAndDamageIsCaught) {
  const std::vector<uint8_t> bytes = mesh->serialize();
  const auto loaded = loadRecastNavMesh(bytes);
  EXPECT_EQ(loaded->polygonCount(), mesh->polygonCount());
  EXPECT_EQ(loaded->settings(), mesh->settings());
  // Corners are compared exactly, without slack, since the loaded mesh must hold the same numbers
  // as the saved one.
  const NavPath a = mesh->findPath({0, 0, -10}, {0, 0, 10});
  const NavPath b = loaded->findPath({0, 0, -10}, {0, 0, 10});
  ASSERT_EQ(a.corners.size(), b.corners.size());
  for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);

  std::vector<uint8_t> damaged = bytes;
  damaged[damaged.size() / 2] ^= 0x5a;
  EXPECT_THROW(loadRecastNavMesh(damaged), NavError);
  std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 10);
  EXPECT_THROW(loadRecastNavMesh(truncated), NavError);
  EXPECT_THROW(loadRecastNavMesh({}), NavError);
  std::vector<uint8_t> foreign = bytes;
  foreign[0] = 'X';
  EXPECT_THROW(loadRecastNavMesh(foreign), NavError);
  // What a build with another file format wrote is refused by its number, and so rebuilt.
  std::vector<uint8_t> older = bytes;
  older[4] = 0;
  try {
    loadRecastNavMesh(older);
    ADD_FAILURE() << "another format was read";
  } catch (const NavError& e) {
    EXPECT_NE(std::string(e.what()).find("cached mesh has format 0, expected 1"), std::string::npos) << e.what();
  }
}

// A cache file written by someone else, with a checksum that matches what they wrote: every
// count and index is checked before Detour sees the tile.
TEST_F(NavMeshTest, ACraftedTileWithAMatchingChecksumIsRefused) {
  const std::vector<uint8_t> file = mesh->serialize();
  dtMeshHeader h;
  // The tile starts at Detour's own mark, after our header.
  size_t tileAt = 4;
  while (tileAt + 4 <= file.size() && std::memcmp(file.data() + tileAt, &DT_NAVMESH_MAGIC, 4) != 0) ++tileAt;
  ASSERT_LT(tileAt + sizeof h, file.size());
  // The tile is the last thing in the file, so everything from the mark to the end belongs to it.
  const std::vector<unsigned char> tile(file.begin() + static_cast<long>(tileAt), file.end());
  std::memcpy(&h, tile.data(), sizeof h);
  auto align4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
  // Detour lays a tile out as header, vertices, polygons, links, detail meshes, detail vertices
  // and detail triangles, with each section rounded up to 4 bytes. The offsets come from the
  // untouched header and hold for the crafted copies, since no edit moves a section.
  const size_t polysAt = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * h.vertCount);
  const size_t detailAt = polysAt + align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount);
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> craft;
  };
  const std::vector<Case> cases = {
      {"more polygons than the data", [](auto& t) { reinterpret_cast<dtMeshHeader*>(t.data())->polyCount += 1; }},
      {"a corner past the vertices",
       [&](auto& t) { reinterpret_cast<dtPoly*>(t.data() + polysAt)->verts[0] = 60000; }},
      {"a neighbour past the polygons",
       [&](auto& t) { reinterpret_cast<dtPoly*>(t.data() + polysAt)->neis[0] = 0x7fff; }},
      {"a polygon with nine corners", [&](auto& t) { reinterpret_cast<dtPoly*>(t.data() + polysAt)->vertCount = 9; }},
      {"bounds that are not numbers",
       [](auto& t) { reinterpret_cast<dtMeshHeader*>(t.data())->bmin[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"another tile position", [](auto& t) { reinterpret_cast<dtMeshHeader*>(t.data())->x = 3; }},
      {"a negative count", [](auto& t) { reinterpret_cast<dtMeshHeader*>(t.data())->detailTriCount = -1; }},
      // Found by the cache fuzzer: Detour's nearest point read through a null corner.
      // Found by the cache fuzzer: a one-way edge sent Detour's ray cast round forever.
      {"a neighbour that does not name it back",
       [&](auto& t) {
         // Neighbour entries count from one, with 0 for no neighbour, so entry n stands for
         // polygon n - 1. Entries marked DT_EXT_LINK lead to another tile and are passed over. The
         // first inner neighbour found loses its first three entries, while the polygon that names
         // it keeps its own.
         auto* polys = reinterpret_cast<dtPoly*>(t.data() + polysAt);
         for (int p = 0; p < h.polyCount; ++p)
           for (int j = 0; j < polys[p].vertCount; ++j)
             if (polys[p].neis[j] != 0 && !(polys[p].neis[j] & DT_EXT_LINK)) {
               polys[polys[p].neis[j] - 1].neis[0] = 0;
               polys[polys[p].neis[j] - 1].neis[1] = 0;
               polys[polys[p].neis[j] - 1].neis[2] = 0;
               return;
             }
       }},
      {"a polygon folded over", [&](auto& t) {
         // Swapping two corners that follow one another breaks the order in which the outline is
         // walked.
         auto* polys = reinterpret_cast<dtPoly*>(t.data() + polysAt);
         std::swap(polys[0].verts[0], polys[0].verts[1]);
       }},
      // Found by the cache fuzzer: Detour's nearest point read through a null corner.
      {"a polygon whose detail has no outline",
       [&](auto& t) {
         const auto& d = *reinterpret_cast<dtPolyDetail*>(t.data() + detailAt);
         const size_t trisAt = detailAt + align4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                               align4(sizeof(float) * 3 * h.detailVertCount);
         // A detail triangle takes 4 bytes: three corner indices, then flags saying which of its
         // edges lie on the polygon's outline. Clearing the fourth byte leaves no edge marked as
         // outline.
         for (unsigned k = 0; k < d.triCount; ++k) t[trisAt + (d.triBase + k) * 4 + 3] = 0;
       }},
      {"a polygon without detail triangles", [&](auto& t) { reinterpret_cast<dtPolyDetail*>(t.data() + detailAt)->triCount = 0; }},
  };
  // The control: with this passing, a refusal below comes from the edit and not from the
  // rewrapping. Every case then edits its own copy, so damage does not add up.
  EXPECT_NO_THROW(loadRecastNavMesh(cacheFileBytes(tile, mesh->settings()))) << "the untouched tile loads";
  for (const Case& c : cases) {
    std::vector<unsigned char> crafted = tile;
    c.craft(crafted);
    EXPECT_THROW(loadRecastNavMesh(cacheFileBytes(crafted, mesh->settings())), NavError) << c.name;
  }
}

// Scenery a million metres out used to crash Recast while rasterising.
TEST_F(NavMeshTest, SceneryFarFromTheOriginIsRefused) {
  NavGeometry g;
  EXPECT_THROW(g.addBox(at({0, 0, 1e6f}), {20, 0.5f, 20}), NavError);
  EXPECT_THROW(g.addBox(at({0, -kMaxWorldExtent - 1, 0}), {1, 1, 1}), NavError);
  // A refused box must leave nothing behind in the geometry.
  EXPECT_TRUE(g.empty());
  // The far side lies 80 m inside the limit: 100 m of room less the box's half size of 20 m.
  EXPECT_NO_THROW(g.addBox(at({0, 0, kMaxWorldExtent - 100}), {20, 0.5f, 20}));
}

TEST_F(NavMeshTest, FingerprintFollowsGeometryAndSettings) {
  const NavGeometry g = floorWithWall();
  NavGeometry moved;
  addFloor(moved);
  // The wall is shifted by a single centimetre, and that has to be enough to change the
  // fingerprint.
  moved.addBox(at({0, 1, 0.01f}), {kWallHalfLength, 1, kWallHalfThickness});
  NavBuildSettings wider;
  wider.agentRadius = 0.6f;
  EXPECT_EQ(g.fingerprint({}), floorWithWall().fingerprint({}));
  EXPECT_NE(g.fingerprint({}), moved.fingerprint({}));
  EXPECT_NE(g.fingerprint({}), g.fingerprint(wider));
}

TEST_F(NavMeshTest, ImpossibleInputIsRefused) {
  NavGeometry wallOnly;
  // Turned by 90 degrees, the slab stands 10 m high and 0.2 m thick. Its sides are too steep and
  // its top is too narrow to stand on, so there is geometry but no walkable ground.
  wallOnly.addBox(glm::rotate(at({0, 5, 0}), glm::radians(90.0f), Vec3(1, 0, 0)), {5, 0.1f, 5});
  EXPECT_THROW(buildRecastNavMesh(NavGeometry{}), NavError);
  EXPECT_THROW(buildRecastNavMesh(wallOnly), NavError);
  NavBuildSettings bad;
  bad.agentRadius = 0.0f;
  EXPECT_THROW(buildRecastNavMesh(floorWithWall(), bad), NavError);
  bad = {};
  bad.maxSlope = 95.0f;
  EXPECT_THROW(buildRecastNavMesh(floorWithWall(), bad), NavError);
  NavGeometry g;
  // One vertex is given, so index 1 points past the end.
  EXPECT_THROW(g.addMesh({{0, 0, 0}}, {0, 0, 1}), NavError);
  EXPECT_THROW(g.addBox(glm::mat4(1.0f), Vec3(1.0f), 16), NavError);
  EXPECT_TRUE(g.empty());
}

}  // namespace
}  // namespace platform::nav::testing
