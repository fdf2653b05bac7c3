/*
 * Turns a row of placed cross-sections into one closed triangle piece. sweepTube puts shrinking
 * cap rings before and after the given rings, writes a pole, the points of every ring and a second
 * pole, then joins them by computed index. The triangles are right only while the vertices are
 * written in that order.
 */
#include "cartoon/tube_sweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace molworld::cartoon {
namespace {

// The rings of a cap, from the end ring outwards: a quarter turn in steps
// of one profile point, so the cap is as round as the tube.
std::vector<TubeRing> capRings(const TubeRing& end, double direction, int profilePoints) {
  int steps = profilePoints / 4;
  double length = std::min(end.section.halfWidth, end.section.halfThickness);
  std::vector<TubeRing> cap;
  // With 16 profile points there are 4 steps, so k gives rings at 22.5, 45 and 67.5 degrees. At 90
  // the ring would shrink to a point, which sweepTube's pole supplies; below 8 points there are no
  // rings.
  for (int k = 1; k < steps; ++k) {
    double angle = 0.5 * std::numbers::pi * k / steps;
    TubeRing ring = end;
    ring.center = end.center + (direction * length * std::sin(angle)) * end.tangent;
    ring.section.halfWidth *= std::cos(angle);
    ring.section.halfThickness *= std::cos(angle);
    cap.push_back(ring);
  }
  return cap;
}

void addRingVertices(const TubeRing& ring, const ProfileTable& profile, PieceWriter& piece) {
  for (int j = 0; j < profile.size(); ++j) {
    double x, y;
    profile.point(ring.section, j, x, y);
    piece.addVertex(ring.center + x * ring.width + y * ring.normal, ring.key);
  }
}

}  // namespace

TubeRing ringAt(Vec3 center, Vec3 tangent, Vec3 width, const Section& section, std::int32_t key) {
  // The threshold rejects a width almost along the tangent, whose tiny remainder gives no reliable
  // direction.
  Vec3 w = normalized(perpendicularPart(width, tangent), 1e-6);
  if (length(w) == 0) w = anyPerpendicular(tangent);
  return {center, tangent, w, cross(tangent, w), section, key};
}

void sweepTube(const std::vector<TubeRing>& rings, const ProfileTable& profile, PieceKind kind,
               CartoonMesh& mesh) {
  std::vector<TubeRing> all = capRings(rings.front(), -1, profile.size());
  std::reverse(all.begin(), all.end());
  all.insert(all.end(), rings.begin(), rings.end());
  std::vector<TubeRing> endCap = capRings(rings.back(), 1, profile.size());
  all.insert(all.end(), endCap.begin(), endCap.end());

  const TubeRing& first = rings.front();
  const TubeRing& last = rings.back();
  PieceWriter piece(mesh, kind);
  // Must match the length in capRings, or the poles would leave the ellipse its rings follow.
  double startLength = std::min(first.section.halfWidth, first.section.halfThickness);
  double endLength = std::min(last.section.halfWidth, last.section.halfThickness);
  std::uint32_t startPole = piece.addVertex(first.center - startLength * first.tangent, first.key);
  for (const TubeRing& ring : all) addRingVertices(ring, profile, piece);
  std::uint32_t endPole = piece.addVertex(last.center + endLength * last.tangent, last.key);

  auto m = static_cast<std::uint32_t>(profile.size());
  // The 1 skips the start pole and j % m closes the ring: with m = 16, ring 2 and j = 16 give 33,
  // the same as j = 0.
  auto vertex = [m](std::size_t ring, std::uint32_t j) {
    return 1 + static_cast<std::uint32_t>(ring) * m + j % m;
  };
  for (std::uint32_t j = 0; j < m; ++j) piece.addTriangle(startPole, vertex(0, j + 1), vertex(0, j));
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    for (std::uint32_t j = 0; j < m; ++j) {
      // Each quad is cut along its shorter diagonal: on a twisting ribbon's
      // thin edge the longer one would leave a sliver folded back.
      std::uint32_t a = vertex(k, j), b = vertex(k, j + 1), c = vertex(k + 1, j + 1), d = vertex(k + 1, j);
      if (piece.distance(a, c) <= piece.distance(b, d)) {
        piece.addTriangle(a, b, c);
        piece.addTriangle(a, c, d);
      } else {
        piece.addTriangle(a, b, d);
        piece.addTriangle(b, c, d);
      }
    }
  }
  std::size_t lastRing = all.size() - 1;
  // Winds opposite to the start fan, so each edge shared with a quad is run both ways and the
  // faces agree.
  for (std::uint32_t j = 0; j < m; ++j)
    piece.addTriangle(endPole, vertex(lastRing, j), vertex(lastRing, j + 1));
  piece.finish();
}

}  // namespace molworld::cartoon
