#include "edge_root.h"

#include <algorithm>
#include <cmath>

namespace surf {
namespace {

constexpr double kMinT = 0.01;
constexpr int kMaxSteps = 16;
constexpr int kTorusSteps = 12;

// Root of |a + t e - c| = r inside (lo, hi) closest to t0, or -1.
double sphereCrossing(Vec3 a, Vec3 e, Vec3 c, double r, double lo, double hi, double t0) {
  Vec3 ac = a - c;
  double qa = dot(e, e), qb = dot(e, ac), qc = dot(ac, ac) - r * r;
  double disc = qb * qb - qa * qc;
  if (disc < 0 || qa == 0) return -1;
  double sq = std::sqrt(disc);
  double best = -1;
  for (double t : {(-qb - sq) / qa, (-qb + sq) / qa})
    if (t > lo && t < hi && (best < 0 || std::fabs(t - t0) < std::fabs(best - t0))) best = t;
  return best;
}

// Root of dist(a + t e, circle of arc) = probe inside (lo, hi), by Newton steps
// on that one torus from t0 (no field evaluations), or -1.
double torusCrossing(Vec3 a, Vec3 e, const Arc& arc, double probe, double lo, double hi, double t0) {
  double t = t0;
  for (int step = 0; step < kTorusSteps; ++step) {
    Vec3 x = a + t * e, v = x - arc.centre;
    Vec3 w = v - dot(v, arc.axis) * arc.axis;
    double l = norm(w);
    Vec3 y = arc.centre + arc.radius * (l > 1e-300 ? (1 / l) * w : arc.mid);
    Vec3 d = x - y;
    double dist = norm(d), f = dist - probe;
    if (dist < 1e-300) return -1;
    (f > 0 ? lo : hi) = t;
    double slope = dot(d, e) / dist, tn = std::fabs(slope) > 1e-12 ? t - f / slope : -1;
    if (!(tn > lo && tn < hi)) tn = 0.5 * (lo + hi);
    if (std::fabs(tn - t) < 1e-12) return tn;
    t = tn;
  }
  return t;
}

// Where the patch that decides sample s meets the segment inside (lo, hi),
// nearest to t; -1 when it does not.
double patchCrossing(const Sample& s, Vec3 a, Vec3 e, double t, double lo, double hi) {
  double tn = -1;
  if (s.patch == Patch::Contact || s.patch == Patch::Corner) {
    tn = sphereCrossing(a, e, s.centre, s.radius, lo, hi, t);
  } else if (s.patch == Patch::Saddle && s.arc) {
    tn = torusCrossing(a, e, *s.arc, s.radius, lo, hi, t);
  }
  return (tn > lo && tn < hi) ? tn : -1;
}

double nextGuess(const Sample& s, Vec3 a, Vec3 e, double t, double lo, double hi) {
  double tn = patchCrossing(s, a, e, t, lo, hi);
  return tn >= 0 ? tn : 0.5 * (lo + hi);
}

}  // namespace

MeshVertex edgeRoot(const SurfaceField& field, Vec3 in, Vec3 out, double t0, const Region& region,
                    const Sample* hint, std::uint32_t* ball) {
  Vec3 e = out - in;
  double lo = 0, hi = 1;
  double t = t0;
  if (hint) {
    double tn = patchCrossing(*hint, in, e, t0, lo, hi);
    if (tn >= 0) t = tn;
  }
  Sample smp;
  for (int step = 0; step < kMaxSteps; ++step) {
    smp = field.eval(in + t * e, region);
    if (std::fabs(smp.g) < 1e-9) break;
    (smp.g > 0 ? lo : hi) = t;
    if (hi - lo < 1e-9) break;
    t = nextGuess(smp, in, e, t, lo, hi);
  }
  t = std::clamp(t, kMinT, 1 - kMinT);
  if (ball) *ball = smp.ball;
  MeshVertex v;
  v.pos = in + t * e;
  Vec3 n = smp.normal;
  if (norm2(n) < 0.25) n = (1 / norm(e)) * e;
  v.normal[0] = static_cast<float>(n.x);
  v.normal[1] = static_cast<float>(n.y);
  v.normal[2] = static_cast<float>(n.z);
  return v;
}

}  // namespace surf
