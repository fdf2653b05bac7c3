#include "cartoon/peptide_frames.h"

#include <cmath>
#include <optional>

namespace molworld::cartoon {
namespace {

// Shorter than this, a direction's perpendicular part is noise.
constexpr double kShortestDirection = 1e-3;
// How often a strand's directions are averaged with their neighbours.
constexpr int kStrandSmoothing = 4;

// The width direction the residue's own atoms give, if any: from its
// orienting atom, else from the bend of the trace at it.
std::optional<Vec3> ownDirection(const std::vector<const CartoonResidue*>& run, std::size_t i, Vec3 tangent) {
  const CartoonResidue& r = *run[i];
  if (r.orient && isFinite(*r.orient)) {
    Vec3 across = perpendicularPart(*r.orient - r.guide, tangent);
    if (length(across) >= kShortestDirection) return normalized(across);
  }
  if (i > 0 && i + 1 < run.size()) {
    Vec3 bend = (run[i - 1]->guide - r.guide) + (run[i + 1]->guide - r.guide);
    Vec3 across = cross(tangent, normalized(bend));
    if (length(across) >= kShortestDirection) return normalized(across);
  }
  return std::nullopt;
}

// Fills the residues without a direction of their own from the nearest one
// before (or, at the start, after) that has one; with none at all, carries
// an arbitrary start along the run by projection.
void fillGaps(std::vector<std::optional<Vec3>>& own, const BackboneSpline& spline) {
  std::optional<Vec3> carried;
  for (const auto& d : own)
    if (d) {
      carried = d;
      break;
    }
  if (!carried) carried = anyPerpendicular(splineTangent(spline, 0));
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (own[i]) {
      carried = own[i];
      continue;
    }
    Vec3 tangent = splineTangent(spline, static_cast<double>(i));
    Vec3 d = normalized(perpendicularPart(*carried, tangent));
    own[i] = length(d) > 0 ? d : anyPerpendicular(tangent);
    carried = own[i];
  }
}

}  // namespace

Vec3 splineTangent(const BackboneSpline& spline, double u) {
  Vec3 t = normalized(spline.derivative(u));
  if (length(t) > 0) return t;
  int n = spline.size();
  for (int step = 1; step < n; ++step) {
    int i = static_cast<int>(std::lround(u));
    if (i + step < n) t = normalized(spline.point(i + step) - spline.point(u));
    if (length(t) == 0 && i - step >= 0) t = normalized(spline.point(u) - spline.point(i - step));
    if (length(t) > 0) return t;
  }
  return {1, 0, 0};
}

std::vector<Vec3> residueWidthDirections(const std::vector<const CartoonResidue*>& run,
                                         const BackboneSpline& spline) {
  std::vector<std::optional<Vec3>> own(run.size());
  std::optional<Vec3> previous;
  for (std::size_t i = 0; i < run.size(); ++i) {
    own[i] = ownDirection(run, i, splineTangent(spline, static_cast<double>(i)));
    if (!own[i]) continue;
    if (previous && dot(*own[i], *previous) < 0) own[i] = -*own[i];
    previous = own[i];
  }
  fillGaps(own, spline);
  std::vector<Vec3> directions;
  directions.reserve(run.size());
  for (const auto& d : own) directions.push_back(*d);
  // A strand's peptide planes rock from residue to residue about its
  // course; the sheet is drawn flat along their mean.
  smoothAlongStrands(directions, run, kStrandSmoothing);
  for (std::size_t i = 0; i < directions.size(); ++i) {
    Vec3 d = normalized(perpendicularPart(directions[i], splineTangent(spline, static_cast<double>(i))));
    if (length(d) > 0) directions[i] = d;
  }
  return directions;
}

}  // namespace molworld::cartoon
