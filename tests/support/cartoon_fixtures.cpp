/*
 * Computes cartoon input from formulas, so that tests know where each guide, orienting atom and
 * base ring lies, and supplies one small finished mesh. The chain builders append residues in
 * order and count keys up from firstKey. Bases for both nucleicStrand and regularBase come from
 * baseInPlane, which needs u and v to be perpendicular unit vectors. continued takes chains
 * already built, shifts copies of them and replaces their keys with a count from 0.
 */
#include "support/cartoon_fixtures.h"

#include <cmath>
#include <numbers>

namespace molworld::testing {
namespace {

using cartoon::CartoonChain;
using cartoon::CartoonResidue;
using cartoon::SecondaryClass;
using cartoon::Vec3;

constexpr double kDegree = std::numbers::pi / 180;

// A radius of 1 and z of 0 make this a unit vector at the given angle, and a radius of -1 one
// pointing back at the axis; the builders use it for directions as well as points.
Vec3 onCylinder(double radius, double angle, double z) {
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// A regular hexagon of side 1.39 A about centre in the plane of (u, v),
// and for a purine the three atoms of the pentagon fused on its C4-C5 edge.
cartoon::BaseAtoms baseInPlane(bool purine, Vec3 centre, Vec3 u, Vec3 v) {
  constexpr double kSide = 1.39;
  cartoon::BaseAtoms base;
  for (int k = 0; k < 6; ++k) {
    // Corners stand at 30, 90, 150, 210, 270 and 330 degrees, in the order N1, C2, N3, C4, C5, C6,
    // so C4 and C5 are entries 3 and 4.
    double a = (60.0 * k + 30) * kDegree;
    base.sixRing.push_back(centre + (kSide * std::cos(a)) * u + (kSide * std::sin(a)) * v);
  }
  if (purine) {
    Vec3 c4 = base.sixRing[3], c5 = base.sixRing[4];
    Vec3 mid = 0.5 * (c4 + c5);
    Vec3 out = cartoon::normalized(mid - centre);
    // The centre of a regular pentagon is side / (2 tan 36) from the middle of an edge, here about
    // 0.96 A, measured away from the hexagon so that the rings share just the C4-C5 edge.
    Vec3 pentagonCentre = mid + (kSide / (2 * std::tan(36 * kDegree))) * out;
    Vec3 e1 = cartoon::normalized(c5 - pentagonCentre);
    // e2 leans towards C4, which puts C5 at 0 degrees and C4 at +72. The negative angles below
    // therefore give N7 at -72, C8 at -144 and N9 at -216, which is next to C4 again.
    Vec3 e2 = cartoon::normalized(cartoon::perpendicularPart(c4 - pentagonCentre, e1));
    double radius = cartoon::length(c5 - pentagonCentre);
    // From C5 away from C4: N7, C8, N9, each a fifth of a turn on.
    for (int k = 1; k <= 3; ++k) {
      double a = -72.0 * k * kDegree;
      base.fiveRing.push_back(pentagonCentre + (radius * std::cos(a)) * e1 + (radius * std::sin(a)) * e2);
    }
  }
  // Entry 0 is N1 and entry 2 is N3. The anchor is left for the caller to set, as it is no part of
  // the rings.
  base.tip = purine ? base.sixRing[0] : base.sixRing[2];
  return base;
}

}  // namespace

CartoonChain idealHelix(int residues, int firstKey) {
  CartoonChain chain;
  for (int i = 0; i < residues; ++i) {
    CartoonResidue r;
    // 18 residues make five full turns and climb 27 A.
    double angle = 100.0 * i * kDegree;
    r.guide = onCylinder(2.3, angle, 1.5 * i);
    // Where 1ubq's helix has its carbonyls: 2.2 A on along the axis, 0.4 A
    // in towards it, 0.8 A on round it.
    Vec3 inwards = onCylinder(-1, angle, 0), around = onCylinder(1, angle + 90 * kDegree, 0);
    r.orient = r.guide + Vec3{0, 0, 2.2} + 0.4 * inwards + 0.8 * around;
    r.secondary = SecondaryClass::Helix;
    r.key = firstKey + i;
    chain.residues.push_back(r);
  }
  return chain;
}

CartoonChain twoStrandSheet(int strand, int firstKey) {
  CartoonChain chain;
  auto add = [&](Vec3 guide, Vec3 toO, SecondaryClass secondary) {
    CartoonResidue r;
    r.guide = guide;
    r.orient = guide + toO;
    r.secondary = secondary;
    r.key = firstKey + static_cast<int>(chain.residues.size());
    chain.residues.push_back(r);
  };
  for (int i = 0; i < strand; ++i) {
    // Neighbours lie on opposite sides in z and point their carbonyls opposite ways in y.
    double side = i % 2 ? 1 : -1;
    add({3.3 * i, 0, 0.9 * side}, {0.3, 1.2 * side, 0}, SecondaryClass::Strand);
  }
  double end = 3.3 * (strand - 1);
  add({end + 2.8, 1.2, 0}, {1.2, 0, 0.3}, SecondaryClass::Loop);
  add({end + 2.8, 3.6, 0}, {1.2, 0, -0.3}, SecondaryClass::Loop);
  // Runs back through the same x positions with the sign of side reversed. At odd i the two
  // strands' carbonyls point at each other across the 4.8 A gap, at even i away from each other.
  // The chain has 2 * strand + 2 residues in all.
  for (int i = strand - 1; i >= 0; --i) {
    double side = i % 2 ? -1 : 1;
    add({3.3 * i, 4.8, 0.9 * side}, {-0.3, 1.2 * side, 0}, SecondaryClass::Strand);
  }
  return chain;
}

CartoonChain coil(int residues, int firstKey) {
  CartoonChain chain;
  for (int i = 0; i < residues; ++i) {
    CartoonResidue r;
    r.guide = {3.0 * i, 2.5 * std::sin(0.9 * i), 2.0 * std::cos(0.6 * i)};
    r.orient = r.guide + Vec3{0.4, std::cos(1.3 * i), std::sin(1.3 * i)};
    r.key = firstKey + i;
    chain.residues.push_back(r);
  }
  return chain;
}

CartoonChain nucleicStrand(int residues, int firstKey) {
  CartoonChain chain;
  for (int i = 0; i < residues; ++i) {
    CartoonResidue r;
    double angle = 36.0 * i * kDegree, z = 3.38 * i;
    r.guide = onCylinder(8.9, angle, z);
    r.orient = onCylinder(7.8, angle + 12 * kDegree, z + 0.8);
    r.nucleic = true;
    // The two directions are 90 degrees apart and span the plane across the axis in which the base
    // lies.
    Vec3 radial = onCylinder(1, angle + 20 * kDegree, 0), around = onCylinder(1, angle + 110 * kDegree, 0);
    r.base = baseInPlane(i % 2 == 0, onCylinder(3.2, angle + 20 * kDegree, z + 1.5), radial, around);
    // Has to follow the assignment of r.base, which replaces the whole struct, anchor included.
    r.base.anchor = onCylinder(7.8, angle + 12 * kDegree, z + 0.8);
    r.key = firstKey + i;
    chain.residues.push_back(r);
  }
  return chain;
}

CartoonChain continued(const std::vector<CartoonChain>& parts) {
  CartoonChain chain;
  // Shifts all the positions a residue holds, so that its shape is kept; a new position field in
  // CartoonResidue or its base would have to be added here.
  auto move = [](CartoonResidue& r, Vec3 by) {
    r.guide += by;
    if (r.orient) *r.orient += by;
    for (auto* atom : {&r.base.anchor, &r.base.tip})
      if (*atom) **atom += by;
    for (auto* ring : {&r.base.sixRing, &r.base.fiveRing})
      for (Vec3& a : *ring) a += by;
  };
  for (const CartoonChain& part : parts) {
    Vec3 by;
    if (chain.residues.size() >= 2) {
      // The direction comes from the last two guides, so it needs two residues already placed. If
      // they end at x = 6.6 going along x, the next part's first guide lands at x = 10.4.
      const auto& done = chain.residues;
      Vec3 end = done.back().guide, step = cartoon::normalized(end - done[done.size() - 2].guide);
      by = end + 3.8 * step - part.residues.front().guide;
    }
    for (CartoonResidue r : part.residues) {
      move(r, by);
      r.key = static_cast<int>(chain.residues.size());
      chain.residues.push_back(r);
    }
  }
  return chain;
}

std::vector<const CartoonResidue*> runOf(const CartoonChain& chain) {
  // The pointers lead into chain.residues, so the chain must outlive the run and must not grow
  // meanwhile.
  std::vector<const CartoonResidue*> run;
  for (const CartoonResidue& r : chain.residues) run.push_back(&r);
  return run;
}

cartoon::BaseAtoms regularBase(bool purine) { return baseInPlane(purine, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }

CartoonShapes tetrahedronCartoon() {
  CartoonShapes shapes;
  cartoon::CartoonMesh& mesh = shapes.mesh;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // One over the square root of 3, which gives the origin's normal unit length.
  const float third = 0.57735027f;
  mesh.normals = {{-third, -third, -third}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mesh.keys = {0, 0, 1, 1};
  mesh.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  mesh.pieces = {{cartoon::PieceKind::Backbone, 0, 4, 0, 4}};
  shapes.residueColours = {{0.2f, 1, 0.2f}, {1, 0, 0.5f}};
  return shapes;
}

}  // namespace molworld::testing
