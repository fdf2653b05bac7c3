#pragma once
// The sizes of the cartoon, in Angstrom, and its sampling. The defaults are
// close to the look structural biologists know from PyMOL: a thin round
// loop, helices as flat ovals 2.7 A wide, strands as flat bands 2.8 A wide
// ending in an arrow, nucleic acids as a thicker tube with a stick per base.
namespace molworld::cartoon {

enum class BaseShape { Stick, Slab };

struct CartoonStyle {
  // Spline samples between two guide atoms; even, so that a sample falls on
  // every residue boundary (an arrow's shoulder sits there).
  int segmentsPerResidue = 6;
  // Points around every cross-section; a multiple of 4, so that the round
  // ends close in whole quarter turns. With 6 segments, 8 points make 96
  // triangles per residue, about PyMOL's density; fewer segments show as
  // kinks along a helix, more points hardly show on a thin ribbon.
  int profilePoints = 8;

  double loopRadius = 0.2;
  double helixHalfWidth = 1.35, helixHalfThickness = 0.25;
  double strandHalfWidth = 1.4, strandHalfThickness = 0.25;
  // The arrow's width where it leaves the strand; it narrows to the loop.
  double arrowHalfWidth = 2.1;
  double nucleicRadius = 0.5;

  // Stick: one rod from the backbone to the base's pairing edge. Slab: a
  // flat prism over the base's rings with a rod from the backbone to it.
  BaseShape baseShape = BaseShape::Stick;
  double stickRadius = 0.25;
  double slabHalfThickness = 0.3;
};

}  // namespace molworld::cartoon
