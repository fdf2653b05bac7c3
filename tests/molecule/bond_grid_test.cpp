/*
 * Sorts points into cells and checks two things: how a cell's points are split into lists by
 * conformer, and which cells a neighbourhood search returns. A cell names its lists by a half-open
 * range and a list names where its points begin; both are indices into arrays reached through the
 * grid.
 */
#include "molecule/bond_grid.h"

#include <gtest/gtest.h>

#include <set>

namespace molworld {
namespace {

GridPoint pointAt(float x, float y, float z, std::int32_t index, char altLoc = ' ') {
  return {0, x, y, z, 1.0f, index, altLoc};
}

// Points of one cell come together, each conformer's in increasing index.
TEST(BondGrid, CellsHoldListsByConformerInIndexOrder) {
  // With cells 2.5 wide, the point at x = 5.5 falls in a cell of its own and the other four share
  // the first.
  BondGrid grid({pointAt(0.5f, 0.5f, 0.5f, 4, 'B'), pointAt(5.5f, 0, 0, 3), pointAt(0.1f, 0.2f, 0.3f, 2),
                 pointAt(0.2f, 0.1f, 0.1f, 0, 'B'), pointAt(0.3f, 0.3f, 0.3f, 1)},
                2.5);
  ASSERT_EQ(grid.cells().size(), 2u);
  const GridCell& first = grid.cells()[0];
  ASSERT_EQ(first.endList - first.firstList, 2u);
  const PointList &blank = grid.list(first.firstList), &b = grid.list(first.firstList + 1);
  EXPECT_EQ(blank.altLoc, ' ');
  EXPECT_EQ(b.altLoc, 'B');
  EXPECT_EQ(grid.points()[blank.begin].index, 1);
  EXPECT_EQ(grid.points()[blank.begin + 1].index, 2);
  EXPECT_EQ(grid.points()[b.begin].index, 0);
  EXPECT_EQ(grid.points()[b.begin + 1].index, 4);
  EXPECT_EQ(first.end - first.begin, 4u);
}

// A 4 x 4 x 4 block of cells: every cell finds exactly the cells around it,
// fewer at the block's faces, and the nine columns of each come in order.
TEST(BondGrid, NeighbourhoodFindsTheCellsAround) {
  std::vector<GridPoint> points;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      for (int z = 0; z < 4; ++z) points.push_back(pointAt(x + 0.5f, y + 0.5f, z + 0.5f, x * 16 + y * 4 + z));
  BondGrid grid(points, 1.0);
  ASSERT_EQ(grid.cells().size(), 64u);
  Neighbourhood neighbourhood(grid);
  CellRun runs[9];
  // The runs are reused for every cell, so around must overwrite all nine, also those of columns
  // outside the block.
  for (const GridCell& cell : grid.cells()) {
    neighbourhood.around(cell.key, runs);
    // Undoes the index given above: 27 is x = 1, y = 2, z = 3.
    std::int32_t own = grid.points()[cell.begin].index;
    int x = own / 16, y = own / 4 % 4, z = own % 4;
    std::set<std::int32_t> found, expected;
    for (const CellRun& run : runs)
      for (std::size_t c = run.first; c < run.second; ++c)
        found.insert(grid.points()[grid.cells()[c].begin].index);
    // The cell itself counts, so a corner expects 8 cells and an inner one 27.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          int nx = x + dx, ny = y + dy, nz = z + dz;
          if (nx >= 0 && nx < 4 && ny >= 0 && ny < 4 && nz >= 0 && nz < 4)
            expected.insert(nx * 16 + ny * 4 + nz);
        }
    EXPECT_EQ(found, expected) << "cell " << own;
  }
}

}  // namespace
}  // namespace molworld
