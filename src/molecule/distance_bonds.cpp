// Bonds from distances: a grid search and the all-pairs reference it must
// match slot for slot.
#include "molecule/distance_bonds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace molworld {
namespace {

// The longest possible bond joins two phosphorus atoms: 2 * 1.23. Cells are a
// little wider, so that a bonded pair, whose float distance may round down to
// the limit, always lies in the same or in neighbouring cells.
constexpr double kCellSize = 2.5;

// Cell coordinates take 21 bits per axis, packed into one sortable key.
// Atoms beyond +-2^20 cells (2.6e6 Angstrom) share the outermost cells: they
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

// An atom that can bond, placed in its cell.
struct GridPoint {
  std::uint64_t key;
  float x, y, z, radius;
  std::int32_t index;
};

struct Cell {
  std::uint64_t key;
  std::size_t begin, end;  // its points in the sorted point list
};

std::int64_t cellCoordinate(float value) {
  double cell = std::floor(double(value) / kCellSize) + kCellOrigin;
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
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    float radius = covalentRadius(a.element());
    if (radius == 0 || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) continue;
    std::uint64_t key = cellKey(cellCoordinate(a.x), cellCoordinate(a.y), cellCoordinate(a.z));
    points.push_back({key, a.x, a.y, a.z, radius, static_cast<std::int32_t>(i)});
  }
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

// The points of the 27 cells around a cell, as up to nine ranges: for each
// neighbouring column (x, y) the cells z - 1 to z + 1 are adjacent in key
// order, and so are their points.
int neighbourRanges(const std::vector<Cell>& cells, std::uint64_t key, Range (&ranges)[9]) {
  auto cx = std::int64_t(key >> (2 * kCellBits));
  auto cy = std::int64_t((key >> kCellBits) & kCellMax);
  auto cz = std::int64_t(key & kCellMax);
  int count = 0;
  for (std::int64_t x = std::max<std::int64_t>(cx - 1, 0); x <= std::min(cx + 1, kCellMax); ++x) {
    for (std::int64_t y = std::max<std::int64_t>(cy - 1, 0); y <= std::min(cy + 1, kCellMax); ++y) {
      std::uint64_t low = cellKey(x, y, std::max<std::int64_t>(cz - 1, 0));
      std::uint64_t high = cellKey(x, y, std::min(cz + 1, kCellMax));
      auto first = std::lower_bound(cells.begin(), cells.end(), low,
                                    [](const Cell& c, std::uint64_t k) { return c.key < k; });
      auto last = first;
      while (last != cells.end() && last->key <= high) ++last;
      if (first != last) ranges[count++] = {first->begin, (last - 1)->end};
    }
  }
  return count;
}

}  // namespace

float covalentRadius(char element) {
  switch (element) {
    case 'C': return 0.91f;
    case 'N': return 0.75f;
    case 'O': return 0.65f;
    case 'P': return 1.23f;
    case 'S': return 1.09f;
    default: return 0;
  }
}

bool withinBondDistance(const Atom& a, const Atom& b) {
  float ra = covalentRadius(a.element());
  float rb = covalentRadius(b.element());
  return ra != 0 && rb != 0 && bonded(a.x, a.y, a.z, ra, b.x, b.y, b.z, rb);
}

void inferBondsAllPairs(std::span<Atom> atoms) {
  std::vector<float> radii;
  for (const Atom& atom : atoms) radii.push_back(covalentRadius(atom.element()));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    if (radii[i] == 0) continue;
    for (std::size_t j = i + 1; j < atoms.size(); ++j) {
      const Atom& b = atoms[j];
      if (radii[j] == 0 || !bonded(a.x, a.y, a.z, radii[i], b.x, b.y, b.z, radii[j])) continue;
      if (!atoms[i].addBond(Inferred, static_cast<std::int32_t>(j))) break;  // group full
    }
  }
}

void inferBonds(std::span<Atom> atoms) {
  std::vector<GridPoint> points = gridPoints(atoms);
  std::vector<Cell> cells = gridCells(points);
  std::vector<std::int32_t> partners;
  for (const Cell& cell : cells) {
    Range ranges[9];
    int rangeCount = neighbourRanges(cells, cell.key, ranges);
    for (std::size_t i = cell.begin; i < cell.end; ++i) {
      const GridPoint& p = points[i];
      partners.clear();
      for (int r = 0; r < rangeCount; ++r) {
        for (std::size_t j = ranges[r].begin; j < ranges[r].end; ++j) {
          const GridPoint& q = points[j];
          if (q.index > p.index && bonded(p.x, p.y, p.z, p.radius, q.x, q.y, q.z, q.radius))
            partners.push_back(q.index);
        }
      }
      // The partners of lowest index, in increasing order, as the all-pairs
      // loop stores them.
      std::sort(partners.begin(), partners.end());
      for (std::int32_t partner : partners)
        if (!atoms[std::size_t(p.index)].addBond(Inferred, partner)) break;
    }
  }
}

}  // namespace molworld
