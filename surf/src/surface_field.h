#pragma once
#include <cstdint>
#include <vector>

#include "probe_features.h"
#include "vec3.h"
#include "wide_scans.h"

namespace surf {

// Which part of the surface decides the field at a point.
enum class Patch : std::uint8_t { Outside, Deep, Contact, Corner, Saddle };

// Field value g (> 0 inside the molecule, 0 on the surface, the signed distance
// to the surface on contact and probe patches), the outward surface normal there,
// and the sphere of the patch (contact: atom sphere; corner: probe sphere).
struct Sample {
  double g = 0;
  Vec3 normal;
  Patch patch = Patch::Outside;
  std::uint32_t ball = 0;  // contact: which ball (its place in the input)
  Vec3 centre;
  double radius = 0;
  const Arc* arc = nullptr;  // saddle: the arc holding the nearest probe centre
};

// Numbers of kLanes listed features side by side, so that scans over a region
// run without branches on whole lanes (the compiler turns them into vector code).
inline constexpr int kLanes = 4;
struct SphereLane {
  double x[kLanes], y[kLanes], z[kLanes], r[kLanes];
};
struct ArcLane {
  double x[kLanes], y[kLanes], z[kLanes], ax[kLanes], ay[kLanes], az[kLanes], r[kLanes];
  double mx[kLanes], my[kLanes], mz[kLanes], cosHalf[kLanes];
};
struct CornerLane {
  double x[kLanes], y[kLanes], z[kLanes];
};

// Packs the spheres `ids` (centres and radii) into lanes, padding the last
// lane with zero-radius spheres far away.
void packSpheres(const std::vector<Vec3>& centre, const std::vector<double>& radius,
                 const std::vector<std::uint32_t>& ids, std::vector<SphereLane>& out);

// What can matter anywhere inside one small box: spheres, exposed circle arcs
// and exposed triple points that come within reach of it, as indices and as lanes (padded
// with dummies far away). Built by SurfaceField::region.
struct Region {
  std::vector<std::uint32_t> spheres, arcs, corners;
  // The spheres the point scan reads: with a probe, only those that can hold a
  // point of the box (the deepest holding sphere is all the scan looks for);
  // for a plain union, all of `spheres` (it also measures the gap to the nearest).
  std::vector<std::uint32_t> scanned;
  std::vector<SphereLane> sphereLanes;
  std::vector<ArcLane> arcLanes;
  std::vector<CornerLane> cornerLanes;
};

// A larger region's spheres, arcs and corners with the numbers that decide
// whether a smaller ball can need them, side by side for four-wide filtering:
// sphere centres and radii, arc bounding balls, corner positions. Each list is
// padded to whole lanes with entries far away that no ball needs.
struct RegionSource {
  struct List {
    std::vector<std::uint32_t> ids;  // unpadded, in canonical order
    std::vector<double> x, y, z, r;
  };
  List spheres, arcs, corners;
};

// Solvent-excluded surface as the level set {x : dist(x, P) = probe}, where P is
// the set of reachable probe centres (outside every expanded sphere). The
// distance to P is exact: the nearest point of P lies on a sphere face, on an
// exposed arc of an intersection circle or at an exposed triple point. With probe 0 the surface is
// the plain union of the balls (van der Waals or, with expanded radii,
// solvent-accessible surface). Values are clipped to [-probe, cap].
class SurfaceField {
 public:
  SurfaceField(const Balls& balls, const ProbeFeatures& features, double probe, double cap,
               Scans scans = Scans::Fastest);

  double reach() const { return probe_ + cap_; }
  double cap() const { return cap_; }
  double probe() const { return probe_; }
  bool avx2Scans() const { return avx2_; }

  // Fills `out` with what matters inside the ball (c, rho), picked from the
  // sorted sphere list `from` that must cover it; lists stay in canonical order.
  void region(Vec3 c, double rho, const std::vector<std::uint32_t>& from, Region& out) const;

  // The same, picked from the lists of a region whose ball holds (c, rho).
  void region(Vec3 c, double rho, const RegionSource& from, Region& out) const;

  // The lists of `r`, side by side, for picking the regions of smaller balls inside it.
  void source(const Region& r, RegionSource& out) const;

  // Lower bound on |g| shared by every point of the ball (c, rho), with the sign
  // those points all have; 0 when the ball may hold surface. `r` is the region
  // built for that ball.
  double regionBound(Vec3 c, double rho, const Region& r) const;

  // The field at x, from a region containing x. Any such region: same bits.
  Sample eval(Vec3 x, const Region& r) const { return eval(x, r, cap_); }

  // As eval, clipped at `cap` (exact up to cap when the region reaches that far).
  Sample eval(Vec3 x, const Region& r, double cap) const;

 private:
  // The scans behind eval and region, inlined into the portable entry points
  // and into their AVX2 forms below.
  Sample evalScan(Vec3 x, const Region& r, double cap) const;
  Sample fromProbeSet(Vec3 x, const Region& r, double cap) const;
  void regionScan(Vec3 c, double rho, const RegionSource& from, Region& out) const;
  SURF_AVX2 Sample evalAvx2(Vec3 x, const Region& r, double cap) const;
  SURF_AVX2 void regionAvx2(Vec3 c, double rho, const RegionSource& from, Region& out) const;

  const Balls& balls_;
  const ProbeFeatures& features_;
  double probe_, cap_;
  bool avx2_;
};

}  // namespace surf
