#include "mesh/tube.h"

#include <cmath>
#include <numbers>

namespace molworld {
namespace {

constexpr int kMostSegments = 256;

MeshVertex vertex(double x, double y, double z, double nx, double ny, double nz) {
  return {{float(x), float(y), float(z)}, {float(nx), float(ny), float(nz)}};
}

// The side, seam point repeated so that every side vertex has its own
// outward normal. Counter-clockwise seen from outside.
void addSide(TriangleMesh& mesh, int segments, float radius) {
  auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    double a = 2 * std::numbers::pi * (s % segments) / segments;
    double c = std::cos(a), n = std::sin(a);
    mesh.vertices.push_back(vertex(radius * c, -0.5, -radius * n, c, 0, -n));
    mesh.vertices.push_back(vertex(radius * c, 0.5, -radius * n, c, 0, -n));
  }
  for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
    std::uint32_t bottom = base + 2 * s, top = bottom + 1, nextBottom = bottom + 2, nextTop = bottom + 3;
    mesh.indices.insert(mesh.indices.end(), {bottom, nextBottom, top, top, nextBottom, nextTop});
  }
}

// A disc at y = side * 0.5 facing along side (+1 or -1): a fan round its centre.
void addCap(TriangleMesh& mesh, int segments, float radius, int side) {
  auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back(vertex(0, side * 0.5, 0, 0, side, 0));
  for (int s = 0; s < segments; ++s) {
    double a = 2 * std::numbers::pi * s / segments;
    mesh.vertices.push_back(vertex(radius * std::cos(a), side * 0.5, -radius * std::sin(a), 0, side, 0));
  }
  for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
    std::uint32_t here = centre + 1 + s, next = centre + 1 + (s + 1) % std::uint32_t(segments);
    if (side > 0)
      mesh.indices.insert(mesh.indices.end(), {centre, here, next});
    else
      mesh.indices.insert(mesh.indices.end(), {centre, next, here});
  }
}

}  // namespace

TriangleMesh openTube(int segments, float radius) {
  TriangleMesh mesh;
  addSide(mesh, segments, radius);
  return mesh;
}

// The caps repeat the side's rim points, at the very same coordinates, so
// that a shell made of their positions alone is closed.
TriangleMesh closedTube(int segments, float radius) {
  TriangleMesh mesh;
  addSide(mesh, segments, radius);
  addCap(mesh, segments, radius, 1);
  addCap(mesh, segments, radius, -1);
  return mesh;
}

int tubeSegmentsFor(double radius, double depth, int minSegments) {
  int segments = minSegments;
  while (segments < kMostSegments && radius * (1 - std::cos(std::numbers::pi / segments)) > depth) ++segments;
  return segments;
}

}  // namespace molworld
