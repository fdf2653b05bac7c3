#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace surf {

// Corner c of a unit cube sits at (c & 1, c >> 1 & 1, c >> 2 & 1). Edge e joins
// corners kEdgeCorners[e]; edges 0-3 run along x, 4-7 along y, 8-11 along z.
inline constexpr std::array<std::array<int, 2>, 12> kEdgeCorners = {{
    {0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

// The cube's faces are numbered 2 * axis + side, side 1 being the face at the
// far end of that axis. Bit f is set for each of the two faces edge e lies on.
constexpr unsigned edgeFaces(int e) {
  int axis = e / 4, c0 = kEdgeCorners[e][0];
  unsigned faces = 0;
  for (int a = 0; a < 3; ++a)
    if (a != axis) faces |= 1u << (2 * a + (c0 >> a & 1));
  return faces;
}

// One closed polygon of the surface inside a cube, as cube edges in order,
// counter-clockwise seen from outside, with the fan apex to triangulate from
// (-1: no safe apex, triangulate around an added centre point).
struct CubeLoop {
  std::vector<std::uint8_t> edges;
  int apex = 0;
};

// Surface polygons for each of the 256 inside/outside patterns of a cube's
// corners (bit c set: corner c inside). On a face with two diagonal inside
// corners the inside corners are kept apart, a rule that depends on that face
// alone, so neighbouring cubes always agree and the surface has no cracks.
class CubeTable {
 public:
  CubeTable();
  // Polygons of the pattern; empty for all-in and all-out.
  const std::vector<CubeLoop>& loops(unsigned pattern) const { return loops_[pattern]; }

 private:
  std::array<std::vector<CubeLoop>, 256> loops_;
};

}  // namespace surf
