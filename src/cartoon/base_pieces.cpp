#include "cartoon/base_pieces.h"

#include <algorithm>
#include <array>
#include <limits>

#include "cartoon/tube_sweep.h"

namespace molworld::cartoon {
namespace {

// A ring is misshapen when a triangle of its fan (from its centre) has
// less than this area, in square Angstrom, or faces the other way.
constexpr double kSmallestFanArea = 0.05;
constexpr double kShortestRod = 0.05;

// Twice the area vector of a polygon (Newell's method).
Vec3 areaVector(const std::vector<Vec3>& points, const std::vector<int>& cycle) {
  Vec3 sum;
  for (std::size_t i = 0; i < cycle.size(); ++i)
    sum += cross(points[cycle[i]], points[cycle[(i + 1) % cycle.size()]]);
  return sum;
}

Vec3 centroid(const std::vector<Vec3>& points, const std::vector<int>& cycle) {
  Vec3 sum;
  for (int i : cycle) sum += points[i];
  return (1.0 / static_cast<double>(cycle.size())) * sum;
}

// True when the ring's fan from its centroid turns the same way as up
// everywhere, with no sliver.
bool fanIsSound(const std::vector<Vec3>& points, const std::vector<int>& cycle, Vec3 up) {
  Vec3 c = centroid(points, cycle);
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    Vec3 a = points[cycle[i]], b = points[cycle[(i + 1) % cycle.size()]];
    if (dot(cross(a - c, b - c), up) < 2 * kSmallestFanArea) return false;
  }
  return true;
}

bool allFinite(const std::vector<Vec3>& points) {
  return std::all_of(points.begin(), points.end(), [](Vec3 p) { return isFinite(p); });
}

// The spline point of residue i's stretch (u from i to i + 1) nearest to p.
Vec3 nearestOnSpline(const BackboneSpline& spline, int i, Vec3 p, int segments) {
  Vec3 best = spline.point(i);
  double bestDistance = std::numeric_limits<double>::max();
  for (int k = 0; k <= segments; ++k) {
    double u = std::min(i + static_cast<double>(k) / segments, spline.size() - 1.0);
    Vec3 q = spline.point(u);
    if (length(q - p) < bestDistance) bestDistance = length(q - p), best = q;
  }
  return best;
}

void addRod(Vec3 from, Vec3 to, double radius, std::int32_t key, const ProfileTable& profile,
            CartoonMesh& mesh) {
  Vec3 axis = normalized(to - from);
  if (length(to - from) < kShortestRod) return;
  Section round{radius, radius, 0};
  Vec3 across = anyPerpendicular(axis);
  sweepTube({ringAt(from, axis, across, round, key), ringAt(to, axis, across, round, key)}, profile,
            PieceKind::BaseStick, mesh);
}

}  // namespace

bool addBaseSlab(const BaseAtoms& base, double halfThickness, std::int32_t key, CartoonMesh& mesh) {
  if (base.sixRing.size() != 6 || !allFinite(base.sixRing) || !allFinite(base.fiveRing)) return false;
  // Atoms 0-5 the six-ring (N1 C2 N3 C4 C5 C6), 6-8 what the five-ring adds
  // (N7 C8 N9). The five-ring runs N9 C8 N7 C5 C4, against the six-ring's
  // C4 -> C5, so both turn the same way about the slab's normal.
  std::vector<Vec3> atoms = base.sixRing;
  std::vector<std::vector<int>> rings = {{0, 1, 2, 3, 4, 5}};
  Vec3 up = normalized(areaVector(atoms, rings[0]));
  if (!fanIsSound(atoms, rings[0], up)) return false;
  if (base.fiveRing.size() == 3) {
    atoms.insert(atoms.end(), base.fiveRing.begin(), base.fiveRing.end());
    std::vector<int> five = {8, 7, 6, 4, 3};
    if (fanIsSound(atoms, five, up))
      rings.push_back(five);
    else
      atoms.resize(6);
  }

  PieceWriter piece(mesh, PieceKind::BaseSlab);
  Vec3 offset = halfThickness * up;
  // Per layer: the atoms, then one centre per ring; the top layer first.
  auto layerSize = static_cast<std::uint32_t>(atoms.size() + rings.size());
  for (double side : {1.0, -1.0}) {
    for (Vec3 a : atoms) piece.addVertex(a + side * offset, key);
    for (const auto& ring : rings) piece.addVertex(centroid(atoms, ring) + side * offset, key);
  }
  auto top = [](int i) { return static_cast<std::uint32_t>(i); };
  auto bottom = [layerSize](int i) { return layerSize + static_cast<std::uint32_t>(i); };
  // Edges of exactly one ring are the outline; the shared C4-C5 edge is inside.
  auto shared = [&](int a, int b) { return rings.size() == 2 && std::min(a, b) == 3 && std::max(a, b) == 4; };
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const auto& ring = rings[r];
    int centre = static_cast<int>(atoms.size() + r);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      int a = ring[i], b = ring[(i + 1) % ring.size()];
      piece.addTriangle(top(centre), top(a), top(b));
      piece.addTriangle(bottom(centre), bottom(b), bottom(a));
      if (shared(a, b)) continue;
      piece.addTriangle(top(a), bottom(a), bottom(b));
      piece.addTriangle(top(a), bottom(b), top(b));
    }
  }
  piece.finish();
  return true;
}

void addBasePieces(const std::vector<const CartoonResidue*>& run, const BackboneSpline& spline,
                   const CartoonStyle& style, const ProfileTable& profile, CartoonMesh& mesh) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    const CartoonResidue& r = *run[i];
    if (!r.nucleic) continue;
    const BaseAtoms& base = r.base;
    Vec3 from = base.anchor && isFinite(*base.anchor)
                    ? nearestOnSpline(spline, static_cast<int>(i), *base.anchor, style.segmentsPerResidue)
                    : spline.point(std::min(i + 0.5, spline.size() - 1.0));
    // The slab's rod ends at the glycosidic N: N9 of a purine, N1 of a pyrimidine.
    if (style.baseShape == BaseShape::Slab && addBaseSlab(base, style.slabHalfThickness, r.key, mesh)) {
      Vec3 glycosidic = base.fiveRing.size() == 3 ? base.fiveRing[2] : base.sixRing[0];
      addRod(from, glycosidic, style.stickRadius, r.key, profile, mesh);
    } else if (base.tip && isFinite(*base.tip)) {
      addRod(from, *base.tip, style.stickRadius, r.key, profile, mesh);
    }
  }
}

}  // namespace molworld::cartoon
