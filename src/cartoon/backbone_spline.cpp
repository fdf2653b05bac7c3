/*
 * Turns the guides of a run into a smooth curve addressed by u, where u = i lies at residue i.
 * Strand guides are first averaged with their neighbours, and the curve passes through the
 * resulting controls. Position and both derivatives come from one cubic, worked out anew from u on
 * each call.
 */
#include "cartoon/backbone_spline.h"

#include <algorithm>
#include <cmath>

namespace molworld::cartoon {

namespace {

// How often strand guides are averaged with their neighbours.
constexpr int kStrandSmoothing = 4;

}  // namespace

void smoothAlongStrands(std::vector<Vec3>& values, const std::vector<const CartoonResidue*>& run,
                        int cycles) {
  std::vector<Vec3> before;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // Each cycle reads only the values of the cycle before, whatever the loop has already changed:
    // a strand value of 4 between two zeros becomes 2. The two ends never move.
    before = values;
    for (std::size_t i = 1; i + 1 < run.size(); ++i)
      if (run[i]->secondary == SecondaryClass::Strand)
        values[i] = 0.25 * (before[i - 1] + 2 * before[i] + before[i + 1]);
  }
}

std::vector<Vec3> smoothedControls(const std::vector<const CartoonResidue*>& run) {
  std::vector<Vec3> controls;
  controls.reserve(run.size());
  for (const CartoonResidue* r : run) controls.push_back(r->guide);
  smoothAlongStrands(controls, run, kStrandSmoothing);
  return controls;
}

BackboneSpline::BackboneSpline(std::vector<Vec3> controls) : controls_(std::move(controls)) {}

Vec3 BackboneSpline::control(int i) const {
  int n = size();
  if (n == 1) return controls_[0];
  // Beyond an end the neighbouring control is mirrored through the end one: controls 0 and 3 give
  // -3 here.
  if (i < 0) return 2 * controls_[0] - controls_[1];
  if (i >= n) return 2 * controls_[n - 1] - controls_[n - 2];
  return controls_[i];
}

// p(t) = 1/2 [2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (-p0 + 3 p1 - 3 p2 + p3) t^3]
BackboneSpline::Segment BackboneSpline::segmentAt(double u) const {
  int last = std::max(size() - 2, 0);
  // The far end belongs to the last segment: with three controls, u = 2 gives s = 1 and t = 1.
  int s = std::clamp(static_cast<int>(std::floor(u)), 0, last);
  Vec3 p0 = control(s - 1), p1 = control(s), p2 = control(s + 1), p3 = control(s + 2);
  return {p1, 0.5 * (p2 - p0), 0.5 * (2 * p0 - 5 * p1 + 4 * p2 - p3), 0.5 * (-1 * p0 + 3 * p1 - 3 * p2 + p3),
          std::clamp(u - s, 0.0, 1.0)};
}

Vec3 BackboneSpline::point(double u) const {
  Segment g = segmentAt(u);
  return g.c0 + g.t * (g.c1 + g.t * (g.c2 + g.t * g.c3));
}

Vec3 BackboneSpline::derivative(double u) const {
  Segment g = segmentAt(u);
  return g.c1 + g.t * (2 * g.c2 + (3 * g.t) * g.c3);
}

Vec3 BackboneSpline::secondDerivative(double u) const {
  Segment g = segmentAt(u);
  return 2 * g.c2 + (6 * g.t) * g.c3;
}

}  // namespace molworld::cartoon
