/*
 * Sorts points into cubic cells and finds neighbouring cells by scanning a sorted array. The
 * constructor gives each point a key, sorts, and cuts the order into cells and, within them, lists
 * of one altLoc, all kept as index ranges. Neighbourhood::around then looks up nine columns of
 * cells through cursors that only move forward, so successive calls must come with ascending keys.
 */
#include "molecule/bond_grid.h"

#include <algorithm>
#include <cmath>

namespace molworld {
namespace {

// Cell coordinates take 21 bits per axis, packed into one sortable key.
// Atoms beyond +-2^20 cells (2.6e6 Angstrom or more) share the outermost
// cells: they are still tested against each other, only less selectively.
constexpr int kCellBits = 21;
constexpr std::int64_t kCellMax = (std::int64_t{1} << kCellBits) - 1;
constexpr double kCellOrigin = double(std::int64_t{1} << (kCellBits - 1));

std::int64_t cellCoordinate(float value, double cellSize) {
  double cell = std::floor(double(value) / cellSize) + kCellOrigin;
  return static_cast<std::int64_t>(std::clamp(cell, 0.0, double(kCellMax)));
}

// z sits in the lowest bits, so cells that follow each other along z have consecutive keys and a
// stretch of a column is a single key range.
std::uint64_t cellKey(std::int64_t cx, std::int64_t cy, std::int64_t cz) {
  return (std::uint64_t(cx) << (2 * kCellBits)) | (std::uint64_t(cy) << kCellBits) | std::uint64_t(cz);
}

struct CellCoordinates {
  std::int64_t x, y, z;
};

CellCoordinates coordinatesOf(std::uint64_t key) {
  return {std::int64_t(key >> (2 * kCellBits)), std::int64_t((key >> kCellBits) & kCellMax),
          std::int64_t(key & kCellMax)};
}

}  // namespace

BondGrid::BondGrid(std::vector<GridPoint> points, double cellSize) : points_(std::move(points)) {
  for (GridPoint& p : points_)
    p.key =
        cellKey(cellCoordinate(p.x, cellSize), cellCoordinate(p.y, cellSize), cellCoordinate(p.z, cellSize));
  // Equal keys are ordered by altLoc so that each list is contiguous, then by index so that the
  // result does not depend on how std::sort treats ties.
  std::sort(points_.begin(), points_.end(), [](const GridPoint& p, const GridPoint& q) {
    if (p.key != q.key) return p.key < q.key;
    return p.altLoc != q.altLoc ? p.altLoc < q.altLoc : p.index < q.index;
  });
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const GridPoint& p = points_[i];
    if (cells_.empty() || cells_.back().key != p.key)
      cells_.push_back({p.key, lists_.size(), lists_.size(), i, i});
    GridCell& cell = cells_.back();
    cell.end = i + 1;
    // The first test opens a list for a new cell even when the previous cell ended with the same
    // altLoc. Keys 7, 7, 9 with altLocs ' ', 'A', 'A' make two cells and three lists.
    if (cell.firstList == cell.endList || lists_.back().altLoc != p.altLoc) {
      lists_.push_back({i, i, p.altLoc});
      cell.endList = lists_.size();
    }
    lists_.back().end = i + 1;
  }
}

CellRun BondGrid::cellsBetween(std::uint64_t low, std::uint64_t high, std::size_t& from) const {
  while (from < cells_.size() && cells_[from].key < low) ++from;
  // Only from is kept for the next call. The end is searched afresh because ranges overlap: z = 5
  // covers 4 to 6, and z = 6 covers 5 to 7.
  std::size_t last = from;
  while (last < cells_.size() && cells_[last].key <= high) ++last;
  return {from, last};
}

bool BondGrid::column(std::uint64_t key, int dx, int dy, std::uint64_t& low, std::uint64_t& high) {
  CellCoordinates c = coordinatesOf(key);
  std::int64_t x = c.x + dx, y = c.y + dy;
  // x and y beyond the grid have no column, while z is clamped below: a z of -1 would set every
  // bit of the key.
  if (x < 0 || x > kCellMax || y < 0 || y > kCellMax) return false;
  low = cellKey(x, y, std::max<std::int64_t>(c.z - 1, 0));
  high = cellKey(x, y, std::min(c.z + 1, kCellMax));
  return true;
}

// Column n stands for the offsets n / 3 - 1 and n % 3 - 1: 0 is (-1, -1), 4 the cell's own column,
// 5 is (0, 1). Starting at 4 leaves out the columns that come earlier in key order; the runs
// before from are not written.
void Neighbourhood::around(std::uint64_t key, CellRun (&runs)[9], int from) {
  for (int n = from; n < 9; ++n) {
    std::uint64_t low = 0, high = 0;
    bool inside = BondGrid::column(key, n / 3 - 1, n % 3 - 1, low, high);
    runs[n] = inside ? grid_.cellsBetween(low, high, columns_[n]) : CellRun{0, 0};
  }
}

}  // namespace molworld
