#pragma once
// What a cartoon mesh's pieces look like as surfaces, computed from their
// arrays alone: whether each is closed, consistently wound and outward
// facing, and whether its normals and keys are sound.
#include <cstdint>
#include <vector>

#include "cartoon/cartoon_mesh.h"

namespace molworld::testing {

struct PieceReport {
  long vertices = 0, edges = 0, triangles = 0;
  long outsideIndices = 0;       // indices pointing outside the piece's own vertices
  long unpairedEdges = 0;        // edges not used once in each direction by exactly two triangles
  long degenerate = 0;           // triangles of (nearly) no area
  long badNormals = 0;           // normals not of unit length
  long normalsAgainstFaces = 0;  // triangles whose corner normals point against the winding
  double volume = 0;             // signed: positive when the winding faces outwards
  double area = 0;
  long euler() const { return vertices - edges + triangles; }
};

// One report per piece, in the mesh's order.
std::vector<PieceReport> pieceReports(const cartoon::CartoonMesh& mesh);

// Whether a surface may fold over itself, so that some triangles face
// against the normals around them: only where the input's trace doubles back.
enum class Folds { None, Allowed };

// Expects every piece closed (Euler characteristic 2), wound outwards, with
// no degenerate triangle, unit normals and keys in [minKey, maxKey], and the
// pieces to cover the arrays exactly; names the piece that is not.
void expectSoundPieces(const cartoon::CartoonMesh& mesh, std::int32_t minKey, std::int32_t maxKey,
                       Folds folds = Folds::None);

}  // namespace molworld::testing
