/*
 * Measures a triangle mesh in one pass over its faces, then derives the edge figures from the sets
 * gathered on the way. Corners are compared by exact position rather than by index, so vertices
 * duplicated for their normals still count as one point.
 */
#include "support/mesh_checks.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace molworld {

MeshShape meshShape(const TriangleMesh& mesh) {
  using P = std::array<float, 3>;
  auto at = [&](std::uint32_t i) { return P{mesh.vertices[i].position[0], mesh.vertices[i].position[1], mesh.vertices[i].position[2]}; };
  double centre[3] = {0, 0, 0};
  for (const MeshVertex& v : mesh.vertices)
    for (int k = 0; k < 3; ++k) centre[k] += v.position[k] / double(mesh.vertices.size());
  std::set<std::pair<P, P>> directed;
  std::set<P> points;
  MeshShape shape{0, 0, 0, 0};
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    P a = at(mesh.indices[t]), b = at(mesh.indices[t + 1]), c = at(mesh.indices[t + 2]);
    // On a closed, consistently wound surface each edge enters the set twice, once in each
    // direction.
    for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) directed.insert({p, q});
    points.insert({a, b, c});
    double u[3], w[3], n[3], side = 0;
    for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
    n[0] = u[1] * w[2] - u[2] * w[1], n[1] = u[2] * w[0] - u[0] * w[2], n[2] = u[0] * w[1] - u[1] * w[0];
    for (int k = 0; k < 3; ++k) side += n[k] * ((a[k] + b[k] + c[k]) / 3 - centre[k]);
    // Only the sign matters, so the normal is left unnormalised. A face without area gives 0 and
    // is counted too.
    shape.inwardFaces += side <= 0;
    shape.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  for (const auto& [p, q] : directed) shape.openEdges += !directed.count({q, p});
  // A tetrahedron gives 4 points - 12 / 2 edges + 4 faces = 2.
  shape.eulerCharacteristic = int(points.size()) - int(directed.size() / 2) + int(mesh.triangleCount());
  return shape;
}

}  // namespace molworld
