#include "cartoon/backbone_run.h"

#include <algorithm>
#include <cmath>

#include "cartoon/peptide_frames.h"
#include "cartoon/tube_sweep.h"

namespace molworld::cartoon {
namespace {

// Rings nearer than this to the one before would make slivers.
constexpr double kShortestStep = 0.01;
// How far past a shoulder, in residues per segment, its second ring lies.
constexpr double kShoulderStep = 0.25;
// How much of the radius of the bend the section may reach towards its
// centre: beyond it, the inner edge of a wide ribbon would fold back on itself.
constexpr double kBendReach = 0.8;
// The most a section's scale changes from one ring to the next.
constexpr double kScaleStep = 0.15;

struct Sample {
  double u;
  ShoulderSide side;
};

// The parameters of the run's rings in order.
std::vector<Sample> samples(const SectionPlan& plan, int residues, int segments) {
  std::vector<Sample> out;
  for (int i = 0; i + 1 < residues; ++i) {
    for (int k = 0; k < segments; ++k) {
      double u = i + static_cast<double>(k) / segments;
      out.push_back({u, ShoulderSide::Before});
      if (2 * k == segments && plan.shoulderBefore(i + 1))
        out.push_back({u + kShoulderStep / segments, ShoulderSide::After});
    }
  }
  out.push_back({static_cast<double>(residues - 1), ShoulderSide::Before});
  return out;
}

// The width direction at u, between those of the two residues around it.
Vec3 widthAt(const std::vector<Vec3>& widths, double u) {
  int i = static_cast<int>(std::floor(u));
  if (i + 1 >= static_cast<int>(widths.size())) return widths.back();
  double f = u - i;
  return (1 - f) * widths[i] + f * widths[i + 1];
}

// The share of its size the ring's section keeps where the trace bends so
// tightly that the section's inner side would cross itself: 1 elsewhere.
double bendScale(const BackboneSpline& spline, double u, const TubeRing& ring) {
  Vec3 velocity = spline.derivative(u);
  double speed2 = dot(velocity, velocity);
  if (speed2 == 0) return 1;
  Vec3 curvature = (1 / speed2) * perpendicularPart(spline.secondDerivative(u), ring.tangent);
  // The farthest any point of the section reaches towards the bend's centre.
  double reach = ring.section.halfWidth * std::fabs(dot(curvature, ring.width)) +
                 ring.section.halfThickness * std::fabs(dot(curvature, ring.normal));
  return reach <= kBendReach ? 1 : kBendReach / reach;
}

// Shrinks the rings by their bend scales, each scale first lowered so that
// it changes by at most kScaleStep from ring to ring: a ribbon narrowed at
// one ring only would pinch and fold beside it.
void fitToBends(std::vector<TubeRing>& rings, std::vector<double> scales) {
  for (std::size_t k = 1; k < scales.size(); ++k) scales[k] = std::min(scales[k], scales[k - 1] + kScaleStep);
  for (std::size_t k = scales.size() - 1; k-- > 0;)
    scales[k] = std::min(scales[k], scales[k + 1] + kScaleStep);
  for (std::size_t k = 0; k < rings.size(); ++k) {
    rings[k].section.halfWidth *= scales[k];
    rings[k].section.halfThickness *= scales[k];
  }
}

}  // namespace

BackboneSpline addBackboneRun(const std::vector<const CartoonResidue*>& run, const CartoonStyle& style,
                              const ProfileTable& profile, CartoonMesh& mesh) {
  BackboneSpline spline(smoothedControls(run));
  std::vector<Vec3> widths = residueWidthDirections(run, spline);
  SectionPlan plan(run, style);
  std::vector<TubeRing> rings;
  std::vector<double> scales;
  for (const Sample& s : samples(plan, static_cast<int>(run.size()), style.segmentsPerResidue)) {
    Vec3 center = spline.point(s.u);
    if (!rings.empty() && length(center - rings.back().center) < kShortestStep) continue;
    Vec3 tangent = splineTangent(spline, s.u);
    // Where the blend of the residues' directions runs along the tangent,
    // the ring before shows the way.
    Vec3 width = widthAt(widths, s.u);
    if (!rings.empty() && length(perpendicularPart(normalized(width), tangent)) < 1e-3)
      width = rings.back().width;
    rings.push_back(ringAt(center, tangent, width, plan.at(s.u, s.side), run[plan.residueAt(s.u)]->key));
    scales.push_back(bendScale(spline, s.u, rings.back()));
  }
  fitToBends(rings, std::move(scales));
  sweepTube(rings, profile, PieceKind::Backbone, mesh);
  return spline;
}

}  // namespace molworld::cartoon
