#pragma once
// The box that the atoms of a table span, as loading keeps it: it starts at
// the origin and only widens, so it always holds the origin.

namespace molworld {

struct BoundingBox {
  float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

}  // namespace molworld
