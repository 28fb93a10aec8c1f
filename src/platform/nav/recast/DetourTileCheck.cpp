/*
 * Examines a byte buffer as a one-tile Detour navigation mesh and returns the first problem found
 * as text, or an empty string when every check passes. The header comes first: its counts are
 * bounded and must add up to the buffer's exact size, and only then are the sections copied into
 * typed vectors. Coordinates, polygons, shared edges and the search tree follow in that order. The
 * order matters, because later stages index with values that earlier ones have already bounded.
 */
#include "platform/nav/recast/DetourTileCheck.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <DetourNavMesh.h>

#include "platform/nav/NavGeometry.h"

namespace platform::nav {
namespace {

// Far more than a one-tile mesh of ours holds (the builder stops at 65,535 vertices).
constexpr int kMaxCount = 1 << 20;

// Rounds up to a multiple of four, the boundary on which Detour starts each section: 13 becomes
// 16, 16 stays 16.
size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The negated comparison also turns away NaN, which a plain greater-than test would let through.
bool insideWorld(const float* v) {
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(v[i]) <= kMaxWorldExtent)) return false;
  return true;
}

// Copies instead of casting the pointer, so the buffer needs no particular alignment. The caller
// must already know that count elements from offset lie inside the buffer.
template <class T>
std::vector<T> copyOut(const unsigned char* data, size_t offset, int count) {
  std::vector<T> out(static_cast<size_t>(count));
  if (count > 0) std::memcpy(out.data(), data + offset, sizeof(T) * static_cast<size_t>(count));
  return out;
}

}  // namespace

std::string checkDetourTile(const unsigned char* data, size_t size) {
  // 1. The header, its counts and the size they add up to.
  if (size < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "the tile has no Detour mark";
  if (h.version != DT_NAVMESH_VERSION) return "the tile is from another Detour version";
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "the tile is not the only tile of its mesh";
  // A negative count would become huge once converted to size_t, and the upper limit keeps int
  // products such as 3 * vertCount (at most 3,145,728) from overflowing.
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                    h.bvNodeCount})
    if (count < 0 || count > kMaxCount) return "a count in the tile header is out of range";
  if (h.polyCount == 0 || h.vertCount < 3) return "the tile has no polygons";
  // Detour stores off-mesh polygons after the ground ones, so without any the base equals the
  // polygon count.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "the tile has off-mesh links";
  // One detail record per polygon lets stage 3 index both arrays with the same number.
  if (h.detailMeshCount != h.polyCount) return "the tile's detail meshes do not match its polygons";
  // A binary tree with one leaf per polygon has 2n - 1 nodes: 5 polygons need 9, within the limit
  // of 10. No tree at all also passes.
  if (h.bvNodeCount > 2 * h.polyCount) return "the tile's search tree is larger than its polygons need";
  // Height alone may be zero, since a flat floor has equal lower and upper Y.
  if (!finite3(h.bmin) || !finite3(h.bmax) || !insideWorld(h.bmin) || !insideWorld(h.bmax) || !(h.bmin[0] < h.bmax[0]) ||
      !(h.bmin[1] <= h.bmax[1]) || !(h.bmin[2] < h.bmax[2]))
    return "the tile's bounds are not a box inside the world";
  for (float v : {h.walkableHeight, h.walkableRadius, h.walkableClimb})
    if (!std::isfinite(v) || v < 0) return "the tile's agent size is not a size";
  if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0) return "the tile's search tree scale is not positive";

  const size_t header = align4(sizeof(dtMeshHeader));
  const size_t verts = align4(sizeof(float) * 3 * h.vertCount);
  const size_t polys = align4(sizeof(dtPoly) * h.polyCount);
  const size_t links = align4(sizeof(dtLink) * h.maxLinkCount);
  const size_t detailMeshes = align4(sizeof(dtPolyDetail) * h.detailMeshCount);
  const size_t detailVerts = align4(sizeof(float) * 3 * h.detailVertCount);
  const size_t detailTris = align4(4 * static_cast<size_t>(h.detailTriCount));
  const size_t bvTree = align4(sizeof(dtBVNode) * h.bvNodeCount);
  // Equality refuses trailing bytes as well as a short buffer, and makes every copy below stay in
  // range.
  if (header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvTree != size)
    return "the tile's size does not match its counts";

  size_t at = header;
  const auto vertex = copyOut<float>(data, at, 3 * h.vertCount);
  at += verts;
  const auto poly = copyOut<dtPoly>(data, at, h.polyCount);
  // The link section is stepped over unread; Detour fills it when the tile is added.
  at += polys + links;
  const auto detail = copyOut<dtPolyDetail>(data, at, h.detailMeshCount);
  at += detailMeshes;
  const auto detailVertex = copyOut<float>(data, at, 3 * h.detailVertCount);
  at += detailVerts;
  const auto tri = copyOut<unsigned char>(data, at, 4 * h.detailTriCount);
  at += detailTris;
  const auto node = copyOut<dtBVNode>(data, at, h.bvNodeCount);

  // 2. Every coordinate a number inside the world.
  for (size_t i = 0; i < vertex.size(); i += 3)
    if (!finite3(&vertex[i]) || !insideWorld(&vertex[i])) return "a tile vertex lies outside the world";
  for (size_t i = 0; i < detailVertex.size(); i += 3)
    if (!finite3(&detailVertex[i]) || !insideWorld(&detailVertex[i])) return "a tile detail vertex lies outside the world";

  // 3. Every polygon: its corners, its neighbours, its detail triangles.
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& pl = poly[static_cast<size_t>(p)];
    // The upper limit also keeps the corner loops inside the fixed-size verts and neis arrays.
    if (pl.vertCount < 3 || pl.vertCount > DT_VERTS_PER_POLYGON) return "a tile polygon has a wrong corner count";
    if (pl.getType() != DT_POLYTYPE_GROUND) return "a tile polygon is not ground";
    if (pl.getArea() >= kAreaCount) return "a tile polygon has an unknown area";
    for (int j = 0; j < pl.vertCount; ++j) {
      if (pl.verts[j] >= h.vertCount) return "a tile polygon names a vertex past the tile's";
      const unsigned short n = pl.neis[j];
      // Neighbours are stored as index plus one, with 0 for none. With 4 polygons, 4 names the
      // last one and 5 is refused.
      if (!(n & DT_EXT_LINK) && n > h.polyCount) return "a tile polygon names a neighbour past the tile's";
    }
    const dtPolyDetail& d = detail[static_cast<size_t>(p)];
    // Widened to size_t first, so a base near the 32-bit limit cannot wrap round to a small sum.
    if (size_t{d.vertBase} + d.vertCount > static_cast<size_t>(h.detailVertCount) ||
        size_t{d.triBase} + d.triCount > static_cast<size_t>(h.detailTriCount))
      return "a tile polygon's detail lies past the tile's";
    // Detour's nearest-point search assumes at least one real triangle per polygon: with none
    // it reads through a null corner.
    if (d.triCount == 0) return "a tile polygon has no detail triangles";
    // The same search, for a point off the polygon, walks only the edges marked as its outline.
    bool outlined = false;
    for (unsigned t = 0; t < d.triCount; ++t) {
      // Four bytes per triangle: three corners, then edge flags. Corners below the polygon's
      // vertCount are its own, later ones its detail vertices, so 5 corners and 2 detail vertices
      // allow 0 to 6.
      const unsigned char* corner = &tri[(size_t{d.triBase} + t) * 4];
      for (int k = 0; k < 3; ++k)
        if (corner[k] >= pl.vertCount + d.vertCount) return "a tile detail triangle names a corner past its polygon's";
      if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
        return "a tile detail triangle has fewer than three corners";
      // Each edge has two flag bits, hence the shift by 0, 2 or 4. One outline edge among all the
      // polygon's triangles is enough.
      for (int edge = 0; edge < 3; ++edge) outlined = outlined || ((corner[3] >> (2 * edge)) & DT_DETAIL_EDGE_BOUNDARY);
    }
    if (!outlined) return "a tile polygon's detail has no outline";
  }

  // 4. The polygons fit together: each convex and wound as the others, and each inner edge
  // shared with the neighbour it names, which names it back. Detour walks from polygon to
  // polygon across these edges; a fold or a one-way edge sends its ray casts round forever.
  double winding = 0;
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& pl = poly[static_cast<size_t>(p)];
    const auto at = [&](int j) { return &vertex[3 * static_cast<size_t>(pl.verts[j % pl.vertCount])]; };
    double area = 0;
    for (int j = 0; j < pl.vertCount; ++j) {
      const float *a = at(j), *b = at(j + 1), *c = at(j + 2);
      // Cross product on the XZ plane; its sign tells which way the corner turns. Zero means three
      // corners in line, which is allowed.
      const double turn = double(b[0] - a[0]) * (c[2] - a[2]) - double(b[2] - a[2]) * (c[0] - a[0]);
      area += double(a[0]) * b[2] - double(b[0]) * a[2];
      // The first real turn in the tile fixes the sign that all polygons must follow.
      if (winding == 0 && turn != 0) winding = turn > 0 ? 1 : -1;
      if (turn * winding < 0) return "a tile polygon is not convex, or is wound against the others";
    }
    // The sum is twice the signed area: a unit square gives 2 or -2. A polygon whose corners all
    // lie in line passes the turn test and is caught here.
    if (area * winding <= 0) return "a tile polygon has no area, or is wound against the others";
    for (int j = 0; j < pl.vertCount; ++j) {
      const unsigned short n = pl.neis[j];
      if (n == 0 || (n & DT_EXT_LINK)) continue;
      const dtPoly& other = poly[static_cast<size_t>(n - 1)];
      // With equal winding, neighbours run along a shared edge in opposite directions. If polygon
      // 2 has edge 7 to 9 and stores 5, polygon 4 must have edge 9 to 7 and store 3.
      const unsigned short va = pl.verts[j], vb = pl.verts[(j + 1) % pl.vertCount];
      bool back = false;
      for (int k = 0; k < other.vertCount && !back; ++k)
        back = other.neis[k] == p + 1 && other.verts[k] == vb && other.verts[(k + 1) % other.vertCount] == va;
      if (n - 1 == p || !back) return "a tile polygon names a neighbour that does not share its edge";
    }
  }

  // 5. The search tree: leaves name polygons, escapes stay within the tree.
  for (int n = 0; n < h.bvNodeCount; ++n) {
    // A negative value is an escape: how many nodes to skip when a subtree is missed. Landing
    // exactly on the node count ends the walk, so in a 9-node tree node 2 may hold -7 but not -8.
    // The wider type keeps the subtraction from overflowing.
    const int i = node[static_cast<size_t>(n)].i;
    if (i >= 0 ? i >= h.polyCount : static_cast<long long>(n) - i > h.bvNodeCount)
      return "the tile's search tree points outside the tile";
  }
  return {};
}

}  // namespace platform::nav
