#pragma once
// The closed pieces of a surface as the triangle file gives them: corners
// written alike are one point, and triangles that share a point are one shell.
#include <string>
#include <vector>

namespace molworld::testing {

struct Shell {
  long triangles = 0;
  // Signed: positive where the triangles wind outwards (a body), negative
  // where they wind inwards (the wall of a cavity).
  double volume = 0;
  double min[3], max[3];  // the box around its corners
  // True when other's box lies inside this one's.
  bool encloses(const Shell& other) const;
};

// The shells of triangle-file text (19 numbers a triangle), the largest first.
std::vector<Shell> surfaceShells(const std::string& triangles);

}  // namespace molworld::testing
