#pragma once
// CARTOON's mesh as a scene holds it: the cartoon's closed pieces and the
// colour of every residue they are made of.
#include <vector>

#include "cartoon/cartoon_mesh.h"
#include "style/style.h"

namespace molworld {

struct CartoonShapes {
  cartoon::CartoonMesh mesh;
  // By residue key (the value the mesh keeps per vertex): its colour.
  std::vector<Rgb> residueColours;

  bool empty() const { return mesh.indices.empty(); }
  // The colour of vertex v: that of its residue.
  const Rgb& vertexColour(std::size_t v) const { return residueColours[std::size_t(mesh.keys[v])]; }
};

}  // namespace molworld
