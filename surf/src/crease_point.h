#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vec3.h"

namespace surf {

struct Region;

// One lattice cube as the crease mesher sees it: its lowest and highest
// corners and those of the neighbour cubes one step further out (each
// computed from its own lattice point, so that a face shared with a
// neighbour has the same coordinate there), the spacing, which corners are
// inside, and which face neighbours hold no surface the lattice sees.
struct CreaseCube {
  Vec3 lo, hi;
  Vec3 below, above;
  double h = 0;
  unsigned pattern = 0;            // bit c set when corner c is inside
  const Region* region = nullptr;  // holds the cube
  // Bit f set when the neighbour across face f holds no polygon: points of
  // this cube's polygons may go into it, near that face.
  unsigned emptyNeighbours = 0;
};

// A corner of a polygon being triangulated: an edge vertex (one ball), a
// crease point (two) or a point where three spheres meet (three), with its
// vertex for each of its balls, the cube faces it lies on (bit 2 * axis +
// side) and the gaps beside the polygon's sides it is a corner of.
struct CreasePoint {
  std::uint32_t ball[3] = {}, vertex[3] = {};
  int balls = 0;
  unsigned faces = 0;
  unsigned gaps = 0;
};

inline bool hasBall(const CreasePoint& p, std::uint32_t ball) {
  for (int k = 0; k < p.balls; ++k)
    if (p.ball[k] == ball) return true;
  return false;
}

// The point's vertex on `ball`'s sphere (its first when it has none there).
inline std::uint32_t vertexFor(const CreasePoint& p, std::uint32_t ball) {
  for (int k = 0; k < p.balls; ++k)
    if (p.ball[k] == ball) return p.vertex[k];
  return p.vertex[0];
}

inline CreasePoint edgePoint(std::uint32_t vertex, std::uint32_t ball, unsigned faces) {
  CreasePoint p;
  p.balls = 1;
  p.ball[0] = ball, p.vertex[0] = vertex, p.faces = faces;
  return p;
}

// Per-worker memory of the crease vertices of one block and of its current cube.
struct CreaseScratch {
  // Per vertex of the block's mesh: the ball whose sphere it lies on.
  std::vector<std::uint32_t> vertexBall;
  // Crease vertices on face segments, keyed by the segment's two edge
  // vertices: the vertex of the lower and of the higher ball (-1: none there).
  std::unordered_map<std::uint64_t, std::array<std::int32_t, 2>> faceCrease;
  // Where the current cube's polygons have put points: no other comes near.
  std::vector<Vec3> added;
  // The polygon being meshed: its corners with crease points, the places of
  // those, and the triangles filling gaps beside its sides (three corners each).
  std::vector<CreasePoint> points, gaps, pieces;
  std::vector<std::size_t> creases;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // what meshAlongCreases made

  void startBlock() {
    vertexBall.clear();
    faceCrease.clear();
  }
  void startCube() { added.clear(); }
  void setBall(std::size_t vertex, std::uint32_t ball) {
    if (vertexBall.size() <= vertex) vertexBall.resize(vertex + 1);
    vertexBall[vertex] = ball;
  }
};

}  // namespace surf
