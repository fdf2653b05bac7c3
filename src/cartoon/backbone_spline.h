#pragma once
// The smooth curve of one run of the trace: a uniform Catmull-Rom spline,
// parameter u = i at control point i.
#include <vector>

#include "cartoon/cartoon_input.h"
#include "cartoon/vec3.h"

namespace molworld::cartoon {

// Values along a run (one per residue) averaged with their neighbours
// (1:2:1) at every strand residue with a neighbour on both sides, cycles
// times over.
void smoothAlongStrands(std::vector<Vec3>& values, const std::vector<const CartoonResidue*>& run, int cycles);

// The control points of a run: its guide atoms, smoothed along strands
// twice over. That takes out the pleat's zigzag, which alternates from
// residue to residue, and leaves the strand's gentle course. Never changes
// the number of points.
std::vector<Vec3> smoothedControls(const std::vector<const CartoonResidue*>& run);

class BackboneSpline {
 public:
  // At least one control point.
  explicit BackboneSpline(std::vector<Vec3> controls);
  // The point at u in [0, n-1]; it passes through control point i at u = i.
  Vec3 point(double u) const;
  // The derivative at u; zero where the curve stops (repeated points).
  Vec3 derivative(double u) const;
  // The second derivative at u.
  Vec3 secondDerivative(double u) const;
  int size() const { return static_cast<int>(controls_.size()); }

 private:
  // Control point i, mirrored past either end so the curve ends at the
  // first and last points heading along the end chords.
  Vec3 control(int i) const;
  // The polynomial of the segment holding u, p(t) = c0 + c1 t + c2 t^2 +
  // c3 t^3, and the fraction t of u within it.
  struct Segment {
    Vec3 c0, c1, c2, c3;
    double t;
  };
  Segment segmentAt(double u) const;

  std::vector<Vec3> controls_;
};

}  // namespace molworld::cartoon
