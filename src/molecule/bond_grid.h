#pragma once
// The atoms that can bond by distance, sorted into cubic cells a little
// wider than the longest bond they can form, so that the partners of an atom
// lie in its own cell or in the 26 around it. Only cells that hold atoms
// exist: memory grows with the atoms, never with the volume they span.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace molworld {

// An atom that can bond, placed in its cell.
struct GridPoint {
  std::uint64_t key;  // of its cell; set by the grid
  float x, y, z, radius;
  std::int32_t index;  // in the atom table
  char altLoc;
};

// The points of one cell that belong to one conformer (or, blank, to all):
// [begin, end) in the grid's points, in increasing index.
struct PointList {
  std::size_t begin, end;
  char altLoc;
};

// A cell, its lists [firstList, endList), one per conformer in it, and its
// points [begin, end).
struct GridCell {
  std::uint64_t key;
  std::size_t firstList, endList;
  std::size_t begin, end;
};

// Cells [first, end) of the grid: those of one column of three cells, which
// lie side by side in key order.
using CellRun = std::pair<std::size_t, std::size_t>;

class BondGrid {
 public:
  // Sorts the points (finite coordinates) into cells of the given size, by
  // cell, then conformer, then index.
  BondGrid(std::vector<GridPoint> points, double cellSize);

  const std::vector<GridPoint>& points() const { return points_; }
  const std::vector<GridCell>& cells() const { return cells_; }
  const PointList& list(std::size_t i) const { return lists_[i]; }
  // The cells from key low to key high, from cell `from` on (moved on to the
  // first of them): keys asked for in increasing order cost one pass.
  CellRun cellsBetween(std::uint64_t low, std::uint64_t high, std::size_t& from) const;

  // The keys [low, high] of the column of cells (dx, dy) (each of -1 to 1)
  // from a cell, from z - 1 to z + 1; false outside the grid's extent.
  static bool column(std::uint64_t key, int dx, int dy, std::uint64_t& low, std::uint64_t& high);

 private:
  std::vector<GridPoint> points_;
  std::vector<PointList> lists_;
  std::vector<GridCell> cells_;
};

// The cells around each cell of a grid, asked for in the grid's cell order:
// nine runs of cells, one per column (dx, dy), numbered (dx + 1) * 3 + dy + 1;
// an empty run where a column holds no cell. Each column keeps its place in
// the cells from one cell to the next.
class Neighbourhood {
 public:
  // Column 4 is the cell's own; 4 to 8 hold every cell that follows it in
  // key order, and only those columns are found from kForward on.
  static constexpr int kAll = 0, kForward = 4;

  explicit Neighbourhood(const BondGrid& grid) : grid_(grid) {}
  // Fills runs[from] to runs[8].
  void around(std::uint64_t key, CellRun (&runs)[9], int from = kAll);

 private:
  const BondGrid& grid_;
  std::size_t columns_[9] = {};
};

}  // namespace molworld
