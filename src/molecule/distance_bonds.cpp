// Bonds from distances: a grid search and the all-pairs reference it must
// match slot for slot.
#include "molecule/distance_bonds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "molecule/element.h"

namespace molworld {
namespace {

// Cells are a little wider than the longest bond that the atoms can form
// (twice the largest radius), so that a bonded pair, whose float distance
// may round down to the limit, always lies in the same or in neighbouring
// cells; never narrower than for two phosphorus atoms (2 * 1.23).
constexpr double kCellMargin = 0.04;
constexpr double kSmallestCell = 2.5;

// Cell coordinates take 21 bits per axis, packed into one sortable key.
// Atoms beyond +-2^20 cells (2.6e6 Angstrom or more) share the outermost cells: they
// are still tested against each other, only less selectively.
constexpr int kCellBits = 21;
constexpr std::int64_t kCellMax = (std::int64_t{1} << kCellBits) - 1;
constexpr double kCellOrigin = double(std::int64_t{1} << (kCellBits - 1));

// The distance test of two atoms with radii ra and rb (both nonzero).
inline bool bonded(float ax, float ay, float az, float ra, float bx, float by, float bz, float rb) {
  double dx = double(ax) - double(bx);
  double dy = double(ay) - double(by);
  double dz = double(az) - double(bz);
  float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
  return distance <= ra + rb;  // false when the distance is NaN
}

// The same test with a cheap rejection first: a squared distance beyond
// (ra + rb + 0.001)^2 has a square root that rounds to a float above the
// limit, so skipping the root for it changes no result.
inline bool bondedQuick(float ax, float ay, float az, float ra, float bx, float by, float bz, float rb) {
  double dx = double(ax) - double(bx);
  double dy = double(ay) - double(by);
  double dz = double(az) - double(bz);
  double reach = double(ra + rb) + 1e-3;
  if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
  return bonded(ax, ay, az, ra, bx, by, bz, rb);
}

// Atoms of two different alternate conformers are never bonded: they are
// two places of one part of the structure, not two parts of it. A blank
// indicator belongs to every conformer.
inline bool sameConformer(char a, char b) { return a == ' ' || b == ' ' || a == b; }

// An atom that can bond, placed in its cell.
struct GridPoint {
  std::uint64_t key;
  float x, y, z, radius;
  std::int32_t index;
  char altLoc;
};

struct Cell {
  std::uint64_t key;
  std::size_t begin, end;  // its points in the sorted point list
};

std::int64_t cellCoordinate(float value, double cellSize) {
  double cell = std::floor(double(value) / cellSize) + kCellOrigin;
  return static_cast<std::int64_t>(std::clamp(cell, 0.0, double(kCellMax)));
}

std::uint64_t cellKey(std::int64_t cx, std::int64_t cy, std::int64_t cz) {
  return (std::uint64_t(cx) << (2 * kCellBits)) | (std::uint64_t(cy) << kCellBits) | std::uint64_t(cz);
}

// Atoms that can bond, sorted by cell and, within a cell, by index. Atoms
// with a coordinate that is not finite are left out: their distance to any
// atom is infinite or NaN, so they never bond.
std::vector<GridPoint> gridPoints(std::span<const Atom> atoms) {
  std::vector<GridPoint> points;
  points.reserve(atoms.size());
  float largest = 0;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    float radius = bondRadius(a);
    if (radius == 0 || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) continue;
    largest = std::max(largest, radius);
    points.push_back({0, a.x, a.y, a.z, radius, static_cast<std::int32_t>(i), a.altLoc});
  }
  double cellSize = std::max(kSmallestCell, 2 * double(largest) + kCellMargin);
  for (GridPoint& p : points)
    p.key =
        cellKey(cellCoordinate(p.x, cellSize), cellCoordinate(p.y, cellSize), cellCoordinate(p.z, cellSize));
  std::sort(points.begin(), points.end(), [](const GridPoint& p, const GridPoint& q) {
    return p.key != q.key ? p.key < q.key : p.index < q.index;
  });
  return points;
}

std::vector<Cell> gridCells(const std::vector<GridPoint>& points) {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (cells.empty() || cells.back().key != points[i].key) cells.push_back({points[i].key, i, i});
    cells.back().end = i + 1;
  }
  return cells;
}

struct Range {
  std::size_t begin, end;
};

// The points of the cells from key low to key high (one column of up to three
// cells, adjacent in key order and so in point order).
Range pointsBetween(const std::vector<Cell>& cells, std::uint64_t low, std::uint64_t high) {
  auto first = std::lower_bound(cells.begin(), cells.end(), low,
                                [](const Cell& c, std::uint64_t k) { return c.key < k; });
  auto last = first;
  while (last != cells.end() && last->key <= high) ++last;
  if (first == last) return {0, 0};
  return {first->begin, (last - 1)->end};
}

// The points of the 13 neighbouring cells that come after a cell in key
// order, as up to five ranges: each neighbouring pair of cells is visited
// from one side only. Neighbours beyond the outermost cells do not exist.
int forwardRanges(const std::vector<Cell>& cells, std::uint64_t key, Range (&ranges)[5]) {
  auto cx = std::int64_t(key >> (2 * kCellBits));
  auto cy = std::int64_t((key >> kCellBits) & kCellMax);
  auto cz = std::int64_t(key & kCellMax);
  std::int64_t zLow = std::max<std::int64_t>(cz - 1, 0), zHigh = std::min(cz + 1, kCellMax);
  int count = 0;
  auto add = [&](std::int64_t x, std::int64_t y, std::int64_t z0, std::int64_t z1) {
    Range range = pointsBetween(cells, cellKey(x, y, z0), cellKey(x, y, z1));
    if (range.begin != range.end) ranges[count++] = range;
  };
  if (cz < kCellMax) add(cx, cy, cz + 1, cz + 1);
  if (cy < kCellMax) add(cx, cy + 1, zLow, zHigh);
  if (cx < kCellMax)
    for (std::int64_t y = std::max<std::int64_t>(cy - 1, 0); y <= std::min(cy + 1, kCellMax); ++y)
      add(cx + 1, y, zLow, zHigh);
  return count;
}

// The partners of one atom that the all-pairs loop would store: the eight of
// lowest index found so far, in increasing order.
struct LowestPartners {
  std::int32_t partners[kBondSlots];
  int count = 0;

  void offer(std::int32_t partner) {
    if (count == kBondSlots && partner >= partners[kBondSlots - 1]) return;
    int at = count < kBondSlots ? count++ : kBondSlots - 1;
    for (; at > 0 && partners[at - 1] > partner; --at) partners[at] = partners[at - 1];
    partners[at] = partner;
  }
};

// Tests the points at positions a and b; a bond goes to the one of lower index.
inline void testPair(const std::vector<GridPoint>& points, std::size_t a, std::size_t b,
                     std::vector<LowestPartners>& found) {
  const GridPoint& p = points[a];
  const GridPoint& q = points[b];
  if (!sameConformer(p.altLoc, q.altLoc)) return;
  if (!bondedQuick(p.x, p.y, p.z, p.radius, q.x, q.y, q.z, q.radius)) return;
  if (p.index < q.index)
    found[a].offer(q.index);
  else
    found[b].offer(p.index);
}

}  // namespace

float bondRadius(const Atom& atom) {
  switch (atom.element()) {
    case 'C':
      return 0.91f;
    case 'N':
      return 0.75f;
    case 'O':
      return 0.65f;
    case 'P':
      return 1.23f;
    case 'S':
      return 1.09f;
    case 'H':
      return 0;
    default:
      break;
  }
  const ElementData& element = elementData(atom.atomicNumber);
  return element.bondsByDistance ? element.covalentRadius : 0;
}

void inferBondsAllPairs(std::span<Atom> atoms) {
  std::vector<float> radii;
  for (const Atom& atom : atoms) radii.push_back(bondRadius(atom));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    if (radii[i] == 0) continue;
    for (std::size_t j = i + 1; j < atoms.size(); ++j) {
      const Atom& b = atoms[j];
      if (radii[j] == 0 || !sameConformer(a.altLoc, b.altLoc) ||
          !bonded(a.x, a.y, a.z, radii[i], b.x, b.y, b.z, radii[j]))
        continue;
      if (!atoms[i].addBond(Inferred, static_cast<std::int32_t>(j))) break;  // group full
    }
  }
}

void inferBonds(std::span<Atom> atoms) {
  std::vector<GridPoint> points = gridPoints(atoms);
  std::vector<Cell> cells = gridCells(points);
  std::vector<LowestPartners> found(points.size());
  for (const Cell& cell : cells) {
    for (std::size_t a = cell.begin; a < cell.end; ++a)
      for (std::size_t b = a + 1; b < cell.end; ++b) testPair(points, a, b, found);
    Range ranges[5];
    int rangeCount = forwardRanges(cells, cell.key, ranges);
    for (int r = 0; r < rangeCount; ++r)
      for (std::size_t a = cell.begin; a < cell.end; ++a)
        for (std::size_t b = ranges[r].begin; b < ranges[r].end; ++b) testPair(points, a, b, found);
  }
  for (std::size_t a = 0; a < points.size(); ++a)
    for (int k = 0; k < found[a].count; ++k)
      atoms[std::size_t(points[a].index)].addBond(Inferred, found[a].partners[k]);
}

}  // namespace molworld
