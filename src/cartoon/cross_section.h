#pragma once
// The cross-section of the trace at every point of a run: its half sizes
// along the ribbon's width and thickness, and how square its corners are.
#include <vector>

#include "cartoon/cartoon_input.h"
#include "cartoon/cartoon_style.h"

namespace molworld::cartoon {

struct Section {
  double halfWidth = 0, halfThickness = 0;
  double squareness = 0;  // 0: an ellipse; 1: a rectangle with rounded corners
};

// The points of a unit cross-section, counter-clockwise from the width
// axis: a circle, and a rounded square (a superellipse of exponent 6) whose
// points lie at the same angles, so that any section is a blend of the two.
class ProfileTable {
 public:
  explicit ProfileTable(int points);
  int size() const { return static_cast<int>(roundX_.size()); }
  // Point j of the section, in units along the width and thickness axes.
  void point(const Section& s, int j, double& x, double& y) const;

 private:
  std::vector<double> roundX_, roundY_, squareX_, squareY_;
};

// Where an arrow starts: before the shoulder the section is the strand's,
// just after it the arrow's full width.
enum class ShoulderSide { Before, After };

// The sections of one run. Each residue owns the half residue either side
// of its guide (u - 1/2 to u + 1/2). Helix, strand and loop blend into one
// another across the half residue either side of a boundary; the last
// residue of a strand is the arrow, which starts at its own width just
// after the boundary before it and narrows to the next residue's section.
class SectionPlan {
 public:
  SectionPlan(const std::vector<const CartoonResidue*>& run, const CartoonStyle& style);
  // The residue owning u.
  int residueAt(double u) const;
  // True when residue r is an arrow that starts at u = r - 1/2 with a
  // shoulder (it has a residue before it in the run).
  bool shoulderBefore(int r) const { return arrow_[r] && r > 0; }
  // The section at u; side tells the two limits apart at a shoulder.
  Section at(double u, ShoulderSide side = ShoulderSide::After) const;

 private:
  Section baseOf(int r) const;
  Section ofResidue(int r, double u) const;
  // True when residues r and r + 1 blend (different sections, no arrow).
  bool blends(int r) const;

  std::vector<const CartoonResidue*> run_;
  std::vector<bool> arrow_;
  CartoonStyle style_;
};

}  // namespace molworld::cartoon
