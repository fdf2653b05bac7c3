#pragma once
#include <cstdint>
#include <vector>

#include "atom_index.h"
#include "crease_mesher.h"
#include "cube_table.h"
#include "mesh.h"
#include "surface_field.h"

namespace surf {

// The sampling lattice: point (i, j, k) sits at origin + h * (i, j, k); blocks
// own kBlock^3 cubes each.
struct Grid {
  static constexpr int kBlock = 16;
  static constexpr int kSub = 4;  // cubes per side of a sub-block sharing one sphere list
  Vec3 origin;
  double h = 0.5;
};

struct BlockKey {
  std::int64_t x = 0, y = 0, z = 0;
  auto operator<=>(const BlockKey&) const = default;
};

// Everything a block needs to read; shared by all workers.
struct MeshInputs {
  const Grid& grid;
  const Balls& balls;
  const std::vector<double>& tagRadius;  // sphere whose surface a triangle is closest to
  const AtomIndex& index;
  const SurfaceField& field;
  const CubeTable& table;
};

// Per-worker buffers reused from block to block.
struct BlockScratch {
  std::vector<std::uint32_t> blockCand;
  Region block;
  RegionSource blockSource;  // the block's lists, side by side, for its sub-blocks
  std::vector<Region> sub;
  std::vector<std::vector<SphereLane>> tagLanes;  // per sub-block: its spheres with tag radii
  std::vector<double> subBound;
  std::vector<double> value;
  std::vector<std::uint32_t> insideRow;    // per (j, k) row of lattice points: bit i set when inside
  std::vector<Sample> sample;              // per lattice point: the exact evaluation, if one was made
  std::vector<unsigned char> evaluated;
  std::vector<std::int32_t> edgeVertex;
  CreaseScratch crease;  // plain unions only: the balls under the vertices, crease vertices
};

// Meshes the surface inside one block: closed across block faces because shared
// grid points and edges are computed from the same numbers in both blocks.
// Returns an empty mesh for blocks the surface does not cross.
BlockMesh meshBlock(const MeshInputs& in, BlockKey key, BlockScratch& s);

}  // namespace surf
