/*
 * Turns chains of residues into one mesh. The requested style is first brought into range, because
 * the profile table, the reserved room and the sweeps all use the adjusted copy. Each chain is
 * then cut into runs, and each run's backbone is built before its bases, since the rods start on
 * the spline the backbone step returns.
 */
#include "cartoon/cartoon.h"

#include <algorithm>

#include "cartoon/backbone_run.h"
#include "cartoon/base_pieces.h"

namespace molworld::cartoon {
namespace {

constexpr double kSmallestSize = 0.01;

CartoonStyle inRange(CartoonStyle s) {
  // Odd counts go up to the next even one before the clamp: 5 becomes 6, and 65 becomes 66, then
  // 64.
  s.segmentsPerResidue = std::clamp(s.segmentsPerResidue + s.segmentsPerResidue % 2, 2, 64);
  // Rounds up to a multiple of 4: 9 gives 12 / 4 * 4 = 12. Both limits are multiples of 4, so
  // clamping keeps this.
  s.profilePoints = std::clamp((s.profilePoints + 3) / 4 * 4, 8, 64);
  for (double* size :
       {&s.loopRadius, &s.helixHalfWidth, &s.helixHalfThickness, &s.strandHalfWidth, &s.strandHalfThickness,
        &s.arrowHalfWidth, &s.nucleicRadius, &s.stickRadius, &s.slabHalfThickness})
    if (!(*size >= kSmallestSize)) *size = kSmallestSize;  // NaN too
  return s;
}

// The chain cut into runs that each make one piece.
std::vector<std::vector<const CartoonResidue*>> runsOf(const CartoonChain& chain) {
  std::vector<std::vector<const CartoonResidue*>> runs;
  bool cut = true;
  for (const CartoonResidue& r : chain.residues) {
    if (!isFinite(r.guide)) {
      cut = true;
      continue;
    }
    // cut starts true and is tested first, so runs.back() is never reached while runs is empty.
    if (cut || r.breakBefore || r.nucleic != runs.back().back()->nucleic) runs.emplace_back();
    runs.back().push_back(&r);
    cut = false;
  }
  return runs;
}

// Room for the vertices and triangles of the backbone, so the arrays grow once.
void reserveFor(const std::vector<CartoonChain>& chains, const CartoonStyle& style, CartoonMesh& mesh) {
  std::size_t residues = 0;
  for (const CartoonChain& chain : chains) residues += chain.residues.size();
  std::size_t vertices = residues * static_cast<std::size_t>(style.segmentsPerResidue * style.profilePoints);
  mesh.positions.reserve(vertices);
  mesh.keys.reserve(vertices);
  mesh.normals.reserve(vertices);
  // Two triangles per vertex: the default 6 * 8 = 48 vertices per residue take 288 indices. Base
  // pieces are not counted.
  mesh.indices.reserve(6 * vertices);
}

}  // namespace

CartoonMesh buildCartoon(const std::vector<CartoonChain>& chains, const CartoonStyle& requested) {
  CartoonStyle style = inRange(requested);
  ProfileTable profile(style.profilePoints);
  CartoonMesh mesh;
  reserveFor(chains, style, mesh);
  for (const CartoonChain& chain : chains) {
    for (const auto& run : runsOf(chain)) {
      BackboneSpline spline = addBackboneRun(run, style, profile, mesh);
      if (run.front()->nucleic) addBasePieces(run, spline, style, profile, mesh);
    }
  }
  return mesh;
}

}  // namespace molworld::cartoon
