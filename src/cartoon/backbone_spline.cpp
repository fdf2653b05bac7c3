#include "cartoon/backbone_spline.h"

#include <algorithm>
#include <cmath>

namespace molworld::cartoon {

std::vector<Vec3> smoothedControls(const std::vector<const CartoonResidue*>& run) {
  std::vector<Vec3> controls;
  controls.reserve(run.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    bool inner = i > 0 && i + 1 < run.size();
    bool strand = run[i]->secondary == SecondaryClass::Strand;
    if (inner && strand)
      controls.push_back(0.25 * (run[i - 1]->guide + 2 * run[i]->guide + run[i + 1]->guide));
    else
      controls.push_back(run[i]->guide);
  }
  return controls;
}

BackboneSpline::BackboneSpline(std::vector<Vec3> controls) : controls_(std::move(controls)) {}

Vec3 BackboneSpline::control(int i) const {
  int n = size();
  if (n == 1) return controls_[0];
  if (i < 0) return 2 * controls_[0] - controls_[1];
  if (i >= n) return 2 * controls_[n - 1] - controls_[n - 2];
  return controls_[i];
}

// p(t) = 1/2 [2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (-p0 + 3 p1 - 3 p2 + p3) t^3]
BackboneSpline::Segment BackboneSpline::segmentAt(double u) const {
  int last = std::max(size() - 2, 0);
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
