/*
 * Decides how wide, thick and square the trace is at each u of a run, and turns such a section
 * into points. SectionPlan marks the arrows once, when built; at() then finds the residue owning u
 * and asks ofResidue() for its own section, a blend with a neighbour, or an arrow's taper.
 * ProfileTable holds a unit circle and a unit rounded square, which point() mixes by squareness
 * and scales by the half sizes.
 */
#include "cartoon/cross_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace molworld::cartoon {
namespace {

// How far on either side of a residue boundary two different sections blend.
constexpr double kBlendHalfLength = 0.5;
// The exponent of the square profile: flat faces, corners rounded so that
// the shading stays smooth with shared vertices.
constexpr double kSquareExponent = 6;

Section mix(const Section& a, const Section& b, double s) {
  return {a.halfWidth + s * (b.halfWidth - a.halfWidth),
          a.halfThickness + s * (b.halfThickness - a.halfThickness),
          a.squareness + s * (b.squareness - a.squareness)};
}

double smoothStep(double s) { return s * s * (3 - 2 * s); }

// The power is 2 / 6 = 1/3, which pushes values outward: 0.707 at 45 degrees becomes about 0.89.
// The sign is put back afterwards because pow of a negative base with a fractional exponent is
// NaN.
double superellipse(double c) { return std::copysign(std::pow(std::fabs(c), 2 / kSquareExponent), c); }

}  // namespace

ProfileTable::ProfileTable(int points) {
  for (int j = 0; j < points; ++j) {
    double angle = 2 * std::numbers::pi * j / points;
    double c = std::cos(angle), s = std::sin(angle);
    roundX_.push_back(c);
    roundY_.push_back(s);
    squareX_.push_back(superellipse(c));
    squareY_.push_back(superellipse(s));
  }
}

void ProfileTable::point(const Section& s, int j, double& x, double& y) const {
  x = s.halfWidth * (roundX_[j] + s.squareness * (squareX_[j] - roundX_[j]));
  y = s.halfThickness * (roundY_[j] + s.squareness * (squareY_[j] - roundY_[j]));
}

SectionPlan::SectionPlan(const std::vector<const CartoonResidue*>& run, const CartoonStyle& style)
    : run_(run), arrow_(run.size(), false), style_(style) {
  auto strand = [&](std::size_t i) {
    return !run[i]->nucleic && run[i]->secondary == SecondaryClass::Strand;
  };
  for (std::size_t i = 0; i < run.size(); ++i)
    arrow_[i] = strand(i) && (i + 1 == run.size() || !strand(i + 1));
}

int SectionPlan::residueAt(double u) const {
  // A boundary belongs to the residue after it: u = 2.5 gives 3.
  return std::clamp(static_cast<int>(std::floor(u + 0.5)), 0, static_cast<int>(run_.size()) - 1);
}

Section SectionPlan::baseOf(int r) const {
  const CartoonResidue& residue = *run_[r];
  if (residue.nucleic) return {style_.nucleicRadius, style_.nucleicRadius, 0};
  switch (residue.secondary) {
    case SecondaryClass::Helix:
      return {style_.helixHalfWidth, style_.helixHalfThickness, 0};
    case SecondaryClass::Strand:
      return {style_.strandHalfWidth, style_.strandHalfThickness, 1};
    case SecondaryClass::Loop:
      break;
  }
  return {style_.loopRadius, style_.loopRadius, 0};
}

bool SectionPlan::blends(int r) const {
  // The range is tested first: ofResidue() asks about r = -1 at the first residue, which must not
  // index arrow_.
  if (r < 0 || r + 1 >= static_cast<int>(run_.size()) || arrow_[r] || arrow_[r + 1]) return false;
  Section a = baseOf(r), b = baseOf(r + 1);
  return a.halfWidth != b.halfWidth || a.halfThickness != b.halfThickness || a.squareness != b.squareness;
}

Section SectionPlan::ofResidue(int r, double u) const {
  if (arrow_[r]) {
    Section end = r + 1 < static_cast<int>(run_.size()) ? baseOf(r + 1)
                                                        : Section{style_.loopRadius, style_.loopRadius, 0};
    Section start{style_.arrowHalfWidth, style_.strandHalfThickness, 1};
    // With default sizes and a loop next, the half width is 2.1 at u = r - 0.5, 1.15 at the guide
    // and 0.2 at r + 0.5.
    return mix(start, end, std::clamp(u - (r - 0.5), 0.0, 1.0));
  }
  Section own = baseOf(r);
  // Halfway across a boundary both sides meet at the mean of the two.
  double fromLeft = u - (r - 0.5), toRight = (r + 0.5) - u;
  // The weight of the own section is 0.5 at the boundary and 1 at the guide, so the two blends
  // never overlap. Between helix (1.35) and loop (0.2) both sides give 0.775 at the boundary.
  if (fromLeft < kBlendHalfLength && blends(r - 1))
    return mix(baseOf(r - 1), own, smoothStep(0.5 + 0.5 * fromLeft / kBlendHalfLength));
  if (toRight < kBlendHalfLength && blends(r))
    return mix(baseOf(r + 1), own, smoothStep(0.5 + 0.5 * toRight / kBlendHalfLength));
  return own;
}

Section SectionPlan::at(double u, ShoulderSide side) const {
  int r = residueAt(u);
  // Since residueAt() rounds up at a boundary, this applies at exactly u = r - 0.5. For an arrow
  // at r = 4, u = 3.5 gives residue 3's section, unblended because blends() refuses arrows.
  if (side == ShoulderSide::Before && shoulderBefore(r) && u <= r - 0.5) return ofResidue(r - 1, u);
  return ofResidue(r, u);
}

}  // namespace molworld::cartoon
