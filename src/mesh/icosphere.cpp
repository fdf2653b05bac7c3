/*
 * Builds spheres by repeatedly splitting an icosahedron's faces, and measures how far the flat
 * faces cut below the true sphere. The work is done in doubles on a unit sphere; icosphere applies
 * the radius and narrows to float at the very end. The depth functions build the same unit mesh,
 * so their answer describes the geometry that icosphere returns for that number of subdivisions.
 */
#include "mesh/icosphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace molworld {
namespace {

using Vec = std::array<double, 3>;

// v must not be the zero vector, since nothing guards the division. The midpoints passed in are
// those of face edges, whose ends are never opposite each other on the sphere.
Vec unit(const Vec& v) {
  double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / length, v[1] / length, v[2] / length};
}

// Points are of unit length, so each one serves as both position and normal.
struct UnitMesh {
  std::vector<Vec> points;
  std::vector<std::array<std::uint32_t, 3>> faces;
};

// The regular icosahedron, its faces counter-clockwise seen from outside.
UnitMesh icosahedron() {
  // The golden ratio makes all edges equally long: 2 before the corners are scaled to unit length.
  const double t = (1 + std::sqrt(5.0)) / 2;
  UnitMesh mesh;
  for (const Vec& v : std::vector<Vec>{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}})
    mesh.points.push_back(unit(v));
  mesh.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  return mesh;
}

// Each face into four, the new points on the sphere; a shared edge gets one midpoint.
UnitMesh subdivided(const UnitMesh& mesh) {
  // The old points keep their indices and new ones are appended, so the corner numbers of the
  // coarse faces stay valid in the finer mesh.
  UnitMesh finer{mesh.points, {}};
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
  auto middle = [&](std::uint32_t a, std::uint32_t b) {
    // Neighbouring faces run along their shared edge in opposite directions, 5 to 0 in one and 0
    // to 5 in the other, so the key is sorted for both to find the same midpoint.
    auto key = std::minmax(a, b);
    auto found = midpoints.find(key);
    if (found != midpoints.end()) return found->second;
    const Vec& p = finer.points[a];
    const Vec& q = finer.points[b];
    // The midpoint is computed before push_back can move the storage that p and q refer to;
    // neither may be used after it.
    finer.points.push_back(unit({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
    auto index = static_cast<std::uint32_t>(finer.points.size() - 1);
    midpoints.emplace(key, index);
    return index;
  };
  for (const auto& [a, b, c] : mesh.faces) {
    std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
    // Three corner triangles and the middle one, each in the winding of the parent. One pass takes
    // 12 points and 20 faces to 42 and 80.
    finer.faces.insert(finer.faces.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
  }
  return finer;
}

UnitMesh unitIcosphere(int subdivisions) {
  UnitMesh mesh = icosahedron();
  for (int s = 0; s < subdivisions; ++s) mesh = subdivided(mesh);
  return mesh;
}

}  // namespace

TriangleMesh icosphere(int subdivisions, float radius) {
  UnitMesh unitMesh = unitIcosphere(subdivisions);
  TriangleMesh mesh;
  for (const Vec& p : unitMesh.points) {
    MeshVertex v{};
    for (int k = 0; k < 3; ++k) {
      v.position[k] = static_cast<float>(p[k] * radius);
      v.normal[k] = static_cast<float>(p[k]);
    }
    mesh.vertices.push_back(v);
  }
  for (const auto& face : unitMesh.faces) mesh.indices.insert(mesh.indices.end(), face.begin(), face.end());
  return mesh;
}

// The largest value over all faces is taken because subdivided faces are not all alike.
double icosphereFacetDepth(int subdivisions) {
  UnitMesh mesh = unitIcosphere(subdivisions);
  double depth = 0;
  for (const auto& [a, b, c] : mesh.faces) {
    const Vec &p = mesh.points[a], &q = mesh.points[b], &r = mesh.points[c];
    Vec u{q[0] - p[0], q[1] - p[1], q[2] - p[2]}, w{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    Vec n = unit({u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]});
    // The dot product of the unit normal with any corner is the distance of the face's plane from
    // the centre. For the plain icosahedron that is about 0.795, a depth of 0.205.
    depth = std::max(depth, 1 - std::fabs(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]));
  }
  return depth;
}

// Depth grows in proportion to the radius. With radius 1 and depth 0.1, 0 subdivisions give 0.205,
// too deep, and 1 gives about 0.066, so the result is 1. When maxSubdivisions ends the search, the
// facets may still be deeper than asked.
int icosphereSubdivisionsFor(double radius, double depth, int maxSubdivisions) {
  int subdivisions = 0;
  while (subdivisions < maxSubdivisions && icosphereFacetDepth(subdivisions) * radius > depth) ++subdivisions;
  return subdivisions;
}

}  // namespace molworld
