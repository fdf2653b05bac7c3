#include "surface_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "four_wide.h"

namespace surf {
static_assert(kLanes == 4, "the scans read each lane's numbers as one four-wide value");
namespace {

Vec3 unitOr(Vec3 v, Vec3 fallback) {
  double l = norm(v);
  return l > 1e-300 ? (1 / l) * v : fallback;
}

void packArcs(const ProbeFeatures& f, const std::vector<std::uint32_t>& ids, std::vector<ArcLane>& out) {
  out.assign((ids.size() + kLanes - 1) / kLanes, ArcLane{});
  for (std::size_t n = 0; n < out.size() * kLanes; ++n) {
    ArcLane& l = out[n / kLanes];
    int j = static_cast<int>(n % kLanes);
    Arc a;
    if (n < ids.size())
      a = f.arcs[ids[n]];
    else
      a.centre = {kFarAway, kFarAway, kFarAway};
    l.x[j] = a.centre.x, l.y[j] = a.centre.y, l.z[j] = a.centre.z;
    l.ax[j] = a.axis.x, l.ay[j] = a.axis.y, l.az[j] = a.axis.z, l.r[j] = a.radius;
    l.mx[j] = a.mid.x, l.my[j] = a.mid.y, l.mz[j] = a.mid.z, l.cosHalf[j] = a.cosHalf;
  }
}

void packCorners(const ProbeFeatures& f, const std::vector<std::uint32_t>& ids, std::vector<CornerLane>& out) {
  out.assign((ids.size() + kLanes - 1) / kLanes, CornerLane{});
  for (std::size_t n = 0; n < out.size() * kLanes; ++n) {
    CornerLane& l = out[n / kLanes];
    int j = static_cast<int>(n % kLanes);
    Vec3 c = n < ids.size() ? f.corners[ids[n]] : Vec3{kFarAway, kFarAway, kFarAway};
    l.x[j] = c.x, l.y[j] = c.y, l.z[j] = c.z;
  }
}

}  // namespace

void packSpheres(const std::vector<Vec3>& centre, const std::vector<double>& radius,
                 const std::vector<std::uint32_t>& ids, std::vector<SphereLane>& out) {
  out.assign((ids.size() + kLanes - 1) / kLanes, SphereLane{});
  for (std::size_t n = 0; n < out.size() * kLanes; ++n) {
    SphereLane& l = out[n / kLanes];
    int j = static_cast<int>(n % kLanes);
    if (n < ids.size()) {
      Vec3 c = centre[ids[n]];
      l.x[j] = c.x, l.y[j] = c.y, l.z[j] = c.z, l.r[j] = radius[ids[n]];
    } else {
      l.x[j] = l.y[j] = l.z[j] = kFarAway, l.r[j] = 0;
    }
  }
}

SurfaceField::SurfaceField(const Balls& balls, const ProbeFeatures& features, double probe, double cap,
                           Scans scans)
    : balls_(balls), features_(features), probe_(probe), cap_(cap), avx2_(useAvx2Scans(scans)) {}

void SurfaceField::region(Vec3 c, double rho, const std::vector<std::uint32_t>& from, Region& out) const {
  out.spheres.clear();
  out.scanned.clear();
  out.arcs.clear();
  out.corners.clear();
  double lim = reach() + rho, scanLim = probe_ != 0 ? rho : lim;
  for (std::uint32_t i : from) {
    double d2 = norm2(c - balls_.centre[i]);
    double r = balls_.radius[i] + lim, rs = balls_.radius[i] + scanLim;
    if (d2 < r * r) out.spheres.push_back(i);
    if (d2 < rs * rs) out.scanned.push_back(i);
  }
  packSpheres(balls_.centre, balls_.radius, out.scanned, out.sphereLanes);
  if (probe_ != 0) {
    for (std::uint32_t i : out.spheres) {
      for (std::uint32_t k = features_.arcBegin[i]; k < features_.arcBegin[i + 1]; ++k)
        if (arcBoundDistance(features_.arcs[k], c) < lim) out.arcs.push_back(k);
      for (std::uint32_t k = features_.cornerBegin[i]; k < features_.cornerBegin[i + 1]; ++k)
        if (norm2(features_.corners[k] - c) < lim * lim) out.corners.push_back(k);
    }
  }
  packArcs(features_, out.arcs, out.arcLanes);
  packCorners(features_, out.corners, out.cornerLanes);
}

namespace {

void resizeList(RegionSource::List& l, std::size_t n) {
  std::size_t padded = wholeFours(n);
  for (auto* v : {&l.x, &l.y, &l.z}) v->assign(padded, kFarAway);
  l.r.assign(padded, 0);
}

// Appends ids[at + j] for every slot j that `keep` marks.
SURF_INLINE void keepMarked(Mask4 keep, const std::vector<std::uint32_t>& ids, std::size_t at,
                            std::vector<std::uint32_t>& out) {
  for (int j = 0; j < kLanes; ++j)
    if (keep[j]) out.push_back(ids[at + static_cast<std::size_t>(j)]);
}

}  // namespace

void SurfaceField::source(const Region& r, RegionSource& out) const {
  out.spheres.ids = r.spheres;
  resizeList(out.spheres, r.spheres.size());
  for (std::size_t n = 0; n < r.spheres.size(); ++n) {
    Vec3 c = balls_.centre[r.spheres[n]];
    out.spheres.x[n] = c.x, out.spheres.y[n] = c.y, out.spheres.z[n] = c.z, out.spheres.r[n] = balls_.radius[r.spheres[n]];
  }
  out.arcs.ids = r.arcs;
  resizeList(out.arcs, r.arcs.size());
  for (std::size_t n = 0; n < r.arcs.size(); ++n) {
    const Arc& a = features_.arcs[r.arcs[n]];
    out.arcs.x[n] = a.boundCentre.x, out.arcs.y[n] = a.boundCentre.y, out.arcs.z[n] = a.boundCentre.z;
    out.arcs.r[n] = a.boundRadius;
  }
  out.corners.ids = r.corners;
  resizeList(out.corners, r.corners.size());
  for (std::size_t n = 0; n < r.corners.size(); ++n) {
    Vec3 k = features_.corners[r.corners[n]];
    out.corners.x[n] = k.x, out.corners.y[n] = k.y, out.corners.z[n] = k.z;
  }
}

// As the region built from a sphere list, with the same tests on the same
// numbers (so the same lists): a sphere, arc or corner that a ball inside the
// source's ball can need is in the source already.
SURF_INLINE void SurfaceField::regionScan(Vec3 c, double rho, const RegionSource& from, Region& out) const {
  out.spheres.clear();
  out.scanned.clear();
  out.arcs.clear();
  out.corners.clear();
  double lim = reach() + rho, scanLim = probe_ != 0 ? rho : lim;
  Wide4 cx = splat4(c.x), cy = splat4(c.y), cz = splat4(c.z);
  const RegionSource::List& sp = from.spheres;
  for (std::size_t n = 0; n < sp.ids.size(); n += kLanes) {
    Wide4 dx = cx - load4(&sp.x[n]), dy = cy - load4(&sp.y[n]), dz = cz - load4(&sp.z[n]);
    Wide4 d2 = dx * dx + dy * dy + dz * dz, rad = load4(&sp.r[n]);
    Wide4 r = rad + lim, rs = rad + scanLim;
    keepMarked(d2 < r * r, sp.ids, n, out.spheres);
    keepMarked(d2 < rs * rs, sp.ids, n, out.scanned);
  }
  packSpheres(balls_.centre, balls_.radius, out.scanned, out.sphereLanes);
  if (probe_ != 0) {
    const RegionSource::List& ar = from.arcs;
    for (std::size_t n = 0; n < ar.ids.size(); n += kLanes) {
      Wide4 dx = cx - load4(&ar.x[n]), dy = cy - load4(&ar.y[n]), dz = cz - load4(&ar.z[n]);
      keepMarked(sqrt4(dx * dx + dy * dy + dz * dz) - load4(&ar.r[n]) < lim, ar.ids, n, out.arcs);
    }
    const RegionSource::List& co = from.corners;
    for (std::size_t n = 0; n < co.ids.size(); n += kLanes) {
      Wide4 dx = load4(&co.x[n]) - cx, dy = load4(&co.y[n]) - cy, dz = load4(&co.z[n]) - cz;
      keepMarked(dx * dx + dy * dy + dz * dz < lim * lim, co.ids, n, out.corners);
    }
  }
  packArcs(features_, out.arcs, out.arcLanes);
  packCorners(features_, out.corners, out.cornerLanes);
}

double SurfaceField::regionBound(Vec3 c, double rho, const Region& r) const {
  double deepest = -std::numeric_limits<double>::infinity();
  for (std::uint32_t i : r.spheres) deepest = std::max(deepest, balls_.radius[i] - norm(c - balls_.centre[i]));
  if (deepest > probe_ + cap_ + rho) return std::min(cap_, deepest - probe_ - rho);
  if (deepest < -rho) return probe_ > 0 ? -probe_ : std::max(-cap_, deepest + rho);
  // The region reaches rho beyond the cap around c, so the centre value is exact
  // to cap + rho; the field changes by at most the distance moved.
  double g = eval(c, r, cap_ + rho).g;
  if (g > rho) return std::min(cap_, g - rho);
  if (g < -rho) return std::max(-probe_, g + rho);
  return 0;
}

// Nearest reachable probe centre when it is not the radial projection onto the
// deepest sphere: an exposed triple point or the nearest point of a circle.
SURF_INLINE Sample SurfaceField::fromProbeSet(Vec3 x, const Region& r, double cap) const {
  double best = probe_ + cap, best2 = best * best;
  Vec3 bestY;
  Patch patch = Patch::Deep;
  Wide4 px = splat4(x.x), py = splat4(x.y), pz = splat4(x.z);
  Least4 nearestCorner(best2);
  for (std::size_t l = 0; l < r.cornerLanes.size(); ++l) {
    const CornerLane& c = r.cornerLanes[l];
    Wide4 dx = px - load4(c.x), dy = py - load4(c.y), dz = pz - load4(c.z);
    nearestCorner.add(dx * dx + dy * dy + dz * dz, static_cast<long long>(l));
  }
  if (nearestCorner.value() < best2) {
    best2 = nearestCorner.value(), patch = Patch::Corner;
    bestY = features_.corners[r.corners[nearestCorner.index()]];
  }
  // Nearest point of each exposed arc when it lies inside the arc (the arc's
  // ends are corners, counted above).
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const Arc* arc = nullptr;
  Least4 nearestArc(kNone);
  for (std::size_t l = 0; l < r.arcLanes.size(); ++l) {
    const ArcLane& a = r.arcLanes[l];
    // A circle point beats best2 only if 2 r rho > v2 + r^2 - best2 (compared
    // on squares, with slack); the other lanes are masked out.
    Wide4 vx = px - load4(a.x), vy = py - load4(a.y), vz = pz - load4(a.z), rad = load4(a.r);
    Wide4 along = vx * load4(a.ax) + vy * load4(a.ay) + vz * load4(a.az);
    Wide4 v2 = vx * vx + vy * vy + vz * vz;
    Wide4 rho2 = max4(splat4(0.0), v2 - along * along);
    Wide4 need = v2 + rad * rad - best2;
    Mask4 near = (need <= 0) | (4 * rad * rad * rho2 * (1 + 1e-9) >= need * need);
    Wide4 rho = sqrt4(rho2);
    Mask4 inArc = vx * load4(a.mx) + vy * load4(a.my) + vz * load4(a.mz) >= load4(a.cosHalf) * rho;
    Wide4 d2 = select4(inArc & near, v2 + rad * rad - 2 * rad * rho, splat4(kNone));
    nearestArc.add(d2, static_cast<long long>(l));
  }
  if (nearestArc.value() < best2) {
    const Arc& a = features_.arcs[r.arcs[nearestArc.index()]];
    Vec3 v = x - a.centre;
    Vec3 y = a.centre + a.radius * unitOr(v - dot(v, a.axis) * a.axis, a.mid);
    if (norm2(x - y) < best2) best2 = norm2(x - y), bestY = y, patch = Patch::Saddle, arc = &a;
  }
  Sample out;
  out.patch = patch;
  if (patch == Patch::Deep) {
    out.g = cap;
    return out;
  }
  out.g = std::sqrt(best2) - probe_;
  out.normal = unitOr(bestY - x, Vec3{1, 0, 0});
  out.centre = bestY;
  out.radius = probe_;
  if (patch == Patch::Saddle) out.arc = arc;
  return out;
}

namespace {

// The deepest ball holding x (distance to its surface, most negative wins) and,
// when kNearest, the nearest ball not holding it (for a plain union only):
// both as list positions, the first on ties.
template <bool kNearest>
SURF_INLINE void scanSpheres(Vec3 x, const Region& r, Least4& deepest, Least4& nearest) {
  Wide4 px = splat4(x.x), py = splat4(x.y), pz = splat4(x.z);
  Wide4 none = splat4(std::numeric_limits<double>::infinity());
  for (std::size_t l = 0; l < r.sphereLanes.size(); ++l) {
    const SphereLane& s = r.sphereLanes[l];
    Wide4 dx = px - load4(s.x), dy = py - load4(s.y), dz = pz - load4(s.z), rad = load4(s.r);
    Wide4 d2 = dx * dx + dy * dy + dz * dz, d = sqrt4(d2) - rad;
    Mask4 hit = d2 < rad * rad;
    deepest.add(select4(hit, d, none), static_cast<long long>(l));
    if constexpr (kNearest) nearest.add(select4(hit, none, d), static_cast<long long>(l));
  }
}

}  // namespace

SURF_INLINE Sample SurfaceField::evalScan(Vec3 x, const Region& r, double cap) const {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  Least4 deepest(kNone);
  Least4 nearest(cap);  // union of balls: the nearest ball and the gap to it, up to cap
  if (probe_ > 0)
    scanSpheres<false>(x, r, deepest, nearest);
  else
    scanSpheres<true>(x, r, deepest, nearest);
  double best2 = deepest.value();
  bool inside = best2 < kNone;
  std::uint32_t deep = inside ? r.scanned[deepest.index()] : 0;
  Sample out;
  if (!inside) {
    // Outside every ball: the probe centre itself is reachable, so the
    // excluded-surface field is at its floor; a plain union keeps the distance
    // and the nearest ball, whose sphere is the surface there.
    if (probe_ > 0) {
      out.g = -probe_;
      return out;
    }
    out.g = -nearest.value();
    if (out.g > -cap) {
      // The nearest ball's sphere is the surface nearest x: a root search steps
      // straight onto it, and its radial direction is the normal there.
      std::size_t at = nearest.index();
      const SphereLane& s = r.sphereLanes[at / kLanes];
      std::size_t slot = at % kLanes;
      out.centre = Vec3{s.x[slot], s.y[slot], s.z[slot]};
      out.radius = s.r[slot];
      out.normal = unitOr(x - out.centre, Vec3{1, 0, 0});
      out.patch = Patch::Contact;
      out.ball = r.scanned[at];
    }
    return out;
  }
  double maxDepth = -best2;
  Vec3 c = balls_.centre[deep];
  Vec3 n = unitOr(x - c, Vec3{1, 0, 0});
  out.normal = n;
  if (maxDepth >= probe_ + cap) {
    out.g = cap;
    out.patch = Patch::Deep;
    return out;
  }
  const Cover* covers = features_.faceCovers.data();
  if (probe_ == 0 ||
      uncovered(n, covers + features_.neighbourBegin[deep], covers + features_.neighbourBegin[deep + 1])) {
    out.g = maxDepth - probe_;
    out.patch = Patch::Contact;
    out.ball = deep;
    out.centre = c;
    out.radius = balls_.radius[deep] - probe_;
    return out;
  }
  return fromProbeSet(x, r, cap);
}

// The scans, made for AVX2 and in portable code; which runs was settled when
// the field was made.
void SurfaceField::region(Vec3 c, double rho, const RegionSource& from, Region& out) const {
  if (avx2_) return regionAvx2(c, rho, from, out);
  regionScan(c, rho, from, out);
}

void SurfaceField::regionAvx2(Vec3 c, double rho, const RegionSource& from, Region& out) const {
  regionScan(c, rho, from, out);
}

Sample SurfaceField::eval(Vec3 x, const Region& r, double cap) const {
  if (avx2_) return evalAvx2(x, r, cap);
  return evalScan(x, r, cap);
}

Sample SurfaceField::evalAvx2(Vec3 x, const Region& r, double cap) const { return evalScan(x, r, cap); }

}  // namespace surf
