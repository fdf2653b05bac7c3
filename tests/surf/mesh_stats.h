#pragma once
#include <string>

// What a triangle file says about its mesh, computed from the text alone, the
// way the converter and tri_stats.py read it.
struct MeshStats {
  long triangles = 0;
  long vertices = 0, edges = 0;
  long boundaryEdges = 0, nonManifoldEdges = 0, misorientedEdges = 0, degenerate = 0;
  long badNormals = 0, inwardNormals = 0;
  bool sortedByAtom = true;
  bool wellFormed = true;  // a multiple of 19 numbers
  double area = 0;
  long euler() const { return vertices - edges + triangles; }
  bool closed() const { return boundaryEdges == 0 && nonManifoldEdges == 0 && misorientedEdges == 0; }
};

// Parses triangle-file text and merges corners with identical coordinates.
// Positions are read in extended precision so meshes far from the origin
// keep their detail.
MeshStats meshStats(const std::string& text);
