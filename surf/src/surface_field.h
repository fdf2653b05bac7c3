#pragma once
#include <cstdint>
#include <vector>

#include "probe_features.h"
#include "vec3.h"

namespace surf {

// Which part of the surface decides the field at a point.
enum class Patch : std::uint8_t { Outside, Deep, Contact, Corner, Saddle };

// Field value g (> 0 inside the molecule, 0 on the surface, roughly the signed
// distance), the outward surface normal there, and the sphere of the patch
// (contact: atom sphere; corner: probe sphere) for exact ray intersections.
struct Sample {
  double g = 0;
  Vec3 normal;
  Patch patch = Patch::Outside;
  Vec3 centre;
  double radius = 0;
};

// Per-thread working memory of field evaluations.
struct FieldScratch {
  std::vector<std::uint32_t> idx;
  std::vector<double> dist, depth;
  std::vector<std::uint32_t> stamp, slot;
  std::uint32_t now = 0;
};

// Solvent-excluded surface as the level set {x : dist(x, P) = probe}, where P is
// the set of reachable probe centres (outside every expanded sphere). The
// distance to P is exact: the nearest point of P lies on a sphere face, on an
// intersection circle or at an exposed triple point. With probe 0 the surface is
// the plain union of the balls (van der Waals or, with expanded radii,
// solvent-accessible surface). Values are clipped to [-probe, cap].
class SurfaceField {
 public:
  SurfaceField(const Balls& balls, const ProbeFeatures& features, double probe, double cap);

  // Radius around a point within which every sphere that can affect it lies
  // (compare with |x - centre| - ball radius).
  double reach() const { return probe_ + cap_; }
  double cap() const { return cap_; }
  double probe() const { return probe_; }

  // Evaluates the field at x from the candidate spheres `cand` (sorted, covering
  // every sphere within reach() of x). Same x and same covering set: same bits.
  Sample eval(Vec3 x, const std::vector<std::uint32_t>& cand, FieldScratch& s) const;

  // Bounds from the centre of a region of radius rho: +1 every point deep inside,
  // -1 every point outside every ball, 0 undecided.
  int classifyRegion(Vec3 c, double rho, const std::vector<std::uint32_t>& cand) const;

 private:
  bool exposed(Vec3 y, std::uint32_t skipA, std::uint32_t skipB, const FieldScratch& s) const;
  Sample fromProbeSet(Vec3 x, const FieldScratch& s) const;

  const Balls& balls_;
  const ProbeFeatures& features_;
  double probe_, cap_;
};

}  // namespace surf
