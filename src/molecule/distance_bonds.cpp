// Bonds from distances: a grid search and the all-pairs reference it must
// match slot for slot.
#include "molecule/distance_bonds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "molecule/bond_grid.h"
#include "molecule/classic_elements.h"
#include "molecule/element.h"

namespace molworld {
namespace {

// Cells are a little wider than the longest bond that the atoms can form
// (twice the largest radius), so that a bonded pair, whose float distance
// may round down to the limit, always lies in the same or in neighbouring
// cells; never narrower than for two phosphorus atoms (2 * 1.23).
constexpr double kCellMargin = 0.04;
constexpr double kSmallestCell = 2.5;

// A cell of more atoms than this is a crowd: no molecule packs so many into
// a cell a bond wide. Around crowds the partners of each atom are searched
// in increasing index, stopping at the eighth; elsewhere every pair of
// neighbouring atoms is tested once.
constexpr std::size_t kCrowd = 32;
// Up to this many candidates of higher index are all tested; beyond it they
// are taken in increasing index until the eighth bond, however many there are.
constexpr std::size_t kTestedAll = 64;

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
inline bool bondedQuick(const GridPoint& p, const GridPoint& q) {
  double dx = double(p.x) - double(q.x);
  double dy = double(p.y) - double(q.y);
  double dz = double(p.z) - double(q.z);
  double reach = double(p.radius + q.radius) + 1e-3;
  if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
  return bonded(p.x, p.y, p.z, p.radius, q.x, q.y, q.z, q.radius);
}

// Atoms of two different alternate conformers are never bonded: they are
// two places of one part of the structure, not two parts of it. A blank
// indicator belongs to every conformer.
inline bool sameConformer(char a, char b) { return a == ' ' || b == ' ' || a == b; }

// Atoms that can bond, in a grid. Atoms with a coordinate that is not finite
// are left out: their distance to any atom is infinite or NaN, so they never
// bond.
BondGrid bondGrid(std::span<const Atom> atoms) {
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
  return BondGrid(std::move(points), std::max(kSmallestCell, 2 * double(largest) + kCellMargin));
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

// Which cells are crowds, and which are one or lie next to one: the atoms
// of those search their partners themselves.
struct Crowds {
  std::vector<bool> crowd, near;
};

Crowds findCrowds(const BondGrid& grid) {
  const std::vector<GridCell>& cells = grid.cells();
  Crowds crowds{std::vector<bool>(cells.size(), false), std::vector<bool>(cells.size(), false)};
  Neighbourhood neighbourhood(grid);
  CellRun runs[9];
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].end - cells[c].begin <= kCrowd) continue;
    crowds.crowd[c] = true;
    neighbourhood.around(cells[c].key, runs);
    for (const CellRun& run : runs)
      for (std::size_t n = run.first; n < run.second; ++n) crowds.near[n] = true;
  }
  return crowds;
}

// Tests every pair of atoms in neighbouring cells once, each pair from the
// cell that comes first in key order, and offers the bond to the atom of
// lower index where that atom's cell is no neighbour of a crowd. Crowds
// themselves are passed over.
class PairTests {
 public:
  PairTests(const BondGrid& grid, const Crowds& crowds, std::vector<LowestPartners>& found)
      : grid_(grid), crowd_(crowds.crowd), nearCrowd_(crowds.near), found_(found) {}

  void testAll() {
    const std::vector<GridCell>& cells = grid_.cells();
    Neighbourhood neighbourhood(grid_);
    CellRun runs[9];
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (crowd_[c]) continue;
      neighbourhood.around(cells[c].key, runs, Neighbourhood::kForward);
      testBetween(c, c, true);
      // The cells after this one in key order: above it in its own column,
      // and the columns (0, +1) and (+1, -1..+1).
      for (std::size_t e = c + 1; e < runs[4].second; ++e) testBetween(c, e, false);
      for (int n : {5, 6, 7, 8})
        for (std::size_t e = runs[n].first; e < runs[n].second; ++e) testBetween(c, e, false);
    }
  }

 private:
  void testBetween(std::size_t c, std::size_t e, bool same) {
    if (crowd_[e] || (nearCrowd_[c] && nearCrowd_[e])) return;
    const std::vector<GridPoint>& points = grid_.points();
    const GridCell &own = grid_.cells()[c], &other = grid_.cells()[e];
    for (std::size_t a = own.begin; a < own.end; ++a)
      for (std::size_t b = same ? a + 1 : other.begin; b < other.end; ++b) {
        const GridPoint &p = points[a], &q = points[b];
        if (!sameConformer(p.altLoc, q.altLoc) || !bondedQuick(p, q)) continue;
        bool pFirst = p.index < q.index;
        if (!nearCrowd_[pFirst ? c : e])
          found_[std::size_t(pFirst ? p.index : q.index)].offer(pFirst ? q.index : p.index);
      }
  }

  const BondGrid& grid_;
  const std::vector<bool>& crowd_;
  const std::vector<bool>& nearCrowd_;
  std::vector<LowestPartners>& found_;
};

// Where a point list still holds candidates of higher index than the atom
// searched for: from next to end.
struct Candidates {
  std::size_t next, end;
};

// Finds the partners of one atom as the all-pairs loop does: its lists
// around of a conformer it bonds with, each from its first index above the
// atom's; where the candidates are many (a crowd), they are taken in
// increasing index and the search stops at the eighth bond, so that it costs
// about eight tests an atom however the atoms pile up.
class PartnerSearch {
 public:
  explicit PartnerSearch(const BondGrid& grid) : grid_(grid) {}

  void find(const GridPoint& p, const CellRun (&runs)[9], LowestPartners& found) {
    const std::vector<GridPoint>& points = grid_.points();
    heads_.clear();
    std::size_t total = 0;
    for (const CellRun& run : runs)
      for (std::size_t c = run.first; c < run.second; ++c)
        for (std::size_t l = grid_.cells()[c].firstList; l < grid_.cells()[c].endList; ++l) {
          const PointList& list = grid_.list(l);
          if (!sameConformer(p.altLoc, list.altLoc)) continue;
          auto above = std::upper_bound(
              points.begin() + std::ptrdiff_t(list.begin), points.begin() + std::ptrdiff_t(list.end), p.index,
              [](std::int32_t index, const GridPoint& q) { return index < q.index; });
          auto next = static_cast<std::size_t>(above - points.begin());
          if (next == list.end) continue;
          heads_.push_back({next, list.end});
          total += list.end - next;
        }
    if (total <= kTestedAll)
      testEveryOne(p, found);
    else
      testInIndexOrder(p, found);
  }

 private:
  void testEveryOne(const GridPoint& p, LowestPartners& found) const {
    const std::vector<GridPoint>& points = grid_.points();
    for (const Candidates& head : heads_)
      for (std::size_t q = head.next; q < head.end; ++q)
        if (bondedQuick(p, points[q])) found.offer(points[q].index);
  }

  // A merge of the lists by index, kept as a heap of their next candidates.
  void testInIndexOrder(const GridPoint& p, LowestPartners& found) {
    const std::vector<GridPoint>& points = grid_.points();
    auto later = [&points](const Candidates& a, const Candidates& b) {
      return points[a.next].index > points[b.next].index;
    };
    std::make_heap(heads_.begin(), heads_.end(), later);
    while (found.count < kBondSlots && !heads_.empty()) {
      std::pop_heap(heads_.begin(), heads_.end(), later);
      Candidates& head = heads_.back();
      const GridPoint& q = points[head.next];
      if (bondedQuick(p, q)) found.offer(q.index);  // in increasing index: at the end
      if (++head.next == head.end)
        heads_.pop_back();
      else
        std::push_heap(heads_.begin(), heads_.end(), later);
    }
  }

  const BondGrid& grid_;
  std::vector<Candidates> heads_;
};

// The atoms of cells near crowds search their partners themselves.
void searchNearCrowds(const BondGrid& grid, const std::vector<bool>& nearCrowd,
                      std::vector<LowestPartners>& found) {
  const std::vector<GridCell>& cells = grid.cells();
  Neighbourhood neighbourhood(grid);
  PartnerSearch search(grid);
  CellRun runs[9];
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (!nearCrowd[c]) continue;
    neighbourhood.around(cells[c].key, runs);
    for (std::size_t p = cells[c].begin; p < cells[c].end; ++p) {
      const GridPoint& point = grid.points()[p];
      search.find(point, runs, found[std::size_t(point.index)]);
    }
  }
}

}  // namespace

// The six classic letters keep the radii of their table (hydrogen none:
// it never bonds by distance); every other element its covalent radius when
// it bonds by distance at all.
float bondRadius(const Atom& atom) {
  int classic = classicElementOf(atom.element());
  if (classic != kNoClassicElement) return kClassicElements[classic].bondRadius;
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
  BondGrid grid = bondGrid(atoms);
  Crowds crowds = findCrowds(grid);
  // Kept apart from the atoms until the end: small records, and then the
  // atoms are written in their own order.
  std::vector<LowestPartners> found(atoms.size());
  PairTests(grid, crowds, found).testAll();
  searchNearCrowds(grid, crowds.near, found);
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (int k = 0; k < found[i].count; ++k) atoms[i].addBond(Inferred, found[i].partners[k]);
}

}  // namespace molworld
