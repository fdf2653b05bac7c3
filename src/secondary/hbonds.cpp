// Hydrogen-bond energies between main-chain N-H and C=O groups, after
// W. Kabsch and C. Sander, "Dictionary of protein secondary structure",
// Biopolymers 22 (1983) 2577-2637, with the numerical details of mkdssp 4:
// float coordinates and distances, energies rounded to 0.001 kcal/mol, pairs
// only when their CA atoms are closer than 9 A, two bonds kept per donor.
#include "secondary/hbonds.h"

#include <algorithm>
#include <cmath>

namespace molworld {
namespace {

constexpr float kCoupling = -27.888f;  // -0.084 * 332 kcal/mol * A
constexpr float kMinEnergy = -9.9f;
constexpr float kMinDistance = 0.5f;
constexpr float kMaxCaDistance = 9.0f;

// Cells as wide as the CA cut-off: a pair within it lies in the same or in
// neighbouring cells. 21 bits per axis, packed into one sortable key with x
// lowest, so that three cells in a row along x are one run of the sorted
// entries; CA atoms beyond +-2^20 cells share the outermost ones, which only
// makes the search there less selective.
constexpr int kCellBits = 21;
constexpr std::int64_t kCellMax = (std::int64_t{1} << kCellBits) - 1;
constexpr double kCellOrigin = double(std::int64_t{1} << (kCellBits - 1));

std::int64_t cellOf(float v) {
  double cell = std::floor(double(v) / kMaxCaDistance) + kCellOrigin;
  return static_cast<std::int64_t>(std::clamp(cell, 0.0, double(kCellMax)));
}

std::uint64_t keyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
  return (std::uint64_t(z) << (2 * kCellBits)) | (std::uint64_t(y) << kCellBits) | std::uint64_t(x);
}

// True when the CA atoms are closer than the cut-off, in the same float
// arithmetic as distance(). A squared distance beyond 81.01 has a root that
// rounds above 9, so the root is only taken near the cut-off.
bool caNear(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  float squared = d.x * d.x + d.y * d.y + d.z * d.z;
  return squared <= 81.01f && std::sqrt(squared) < kMaxCaDistance;
}

// Keeps energy if it beats one of the donor's two best so far. Candidates
// come in increasing acceptor order, so of two equal energies the earlier
// acceptor stays first.
void keep(DonorBonds& donor, std::int32_t acceptor, double energy) {
  if (energy < donor.best[0].energy) {
    donor.best[1] = donor.best[0];
    donor.best[0] = {acceptor, energy};
  } else if (energy < donor.best[1].energy) {
    donor.best[1] = {acceptor, energy};
  }
}

// The C=O of the residue just before a donor is part of its own peptide group.
bool candidatePair(std::size_t donor, std::size_t acceptor) { return acceptor != donor && acceptor + 1 != donor; }

struct CellEntry {
  std::uint64_t key;
  Vec3 ca;
  std::int32_t index;
};

}  // namespace

double hbondEnergy(const Peptide& donor, const Peptide& acceptor) {
  if (donor.proline) return 0;
  double ho = distance(donor.h, acceptor.o), hc = distance(donor.h, acceptor.c);
  double nc = distance(donor.n, acceptor.c), no = distance(donor.n, acceptor.o);
  double energy = kMinEnergy;
  if (ho >= kMinDistance && hc >= kMinDistance && nc >= kMinDistance && no >= kMinDistance)
    energy = kCoupling / ho - kCoupling / hc + kCoupling / nc - kCoupling / no;
  energy = std::round(energy * 1000) / 1000;
  return energy < kMinEnergy ? double(kMinEnergy) : energy;
}

std::vector<DonorBonds> findHBonds(const std::vector<Peptide>& chain) {
  std::vector<CellEntry> cells(chain.size());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const Vec3& ca = chain[i].ca;
    cells[i] = {keyOf(cellOf(ca.x), cellOf(ca.y), cellOf(ca.z)), ca, static_cast<std::int32_t>(i)};
  }
  std::sort(cells.begin(), cells.end(),
            [](const CellEntry& a, const CellEntry& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });

  // Cell by cell: the nine runs of neighbouring cells are found once for
  // all the donors in a cell.
  std::vector<DonorBonds> bonds(chain.size());
  std::vector<std::int32_t> near;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t cellStart = 0, cellEnd = 0; cellStart < cells.size(); cellStart = cellEnd) {
    while (cellEnd < cells.size() && cells[cellEnd].key == cells[cellStart].key) ++cellEnd;
    const Vec3& first = cells[cellStart].ca;
    std::int64_t cx = cellOf(first.x), cy = cellOf(first.y), cz = cellOf(first.z);
    std::int64_t xFirst = std::max<std::int64_t>(cx - 1, 0), xLast = std::min(cx + 1, kCellMax);
    runs.clear();
    for (std::int64_t z = std::max<std::int64_t>(cz - 1, 0); z <= std::min(cz + 1, kCellMax); ++z)
      for (std::int64_t y = std::max<std::int64_t>(cy - 1, 0); y <= std::min(cy + 1, kCellMax); ++y) {
        std::uint64_t from = keyOf(xFirst, y, z), to = keyOf(xLast, y, z);
        auto byKey = [](const CellEntry& e, std::uint64_t k) { return e.key < k; };
        auto begin = std::lower_bound(cells.begin(), cells.end(), from, byKey);
        auto end = std::lower_bound(begin, cells.end(), to + 1, byKey);
        if (begin != end) runs.emplace_back(begin - cells.begin(), end - cells.begin());
      }
    for (std::size_t d = cellStart; d < cellEnd; ++d) {
      std::size_t donor = std::size_t(cells[d].index);
      if (chain[donor].proline) continue;
      near.clear();
      for (auto [begin, end] : runs)
        for (std::size_t a = begin; a < end; ++a)
          if (candidatePair(donor, std::size_t(cells[a].index)) && caNear(cells[d].ca, cells[a].ca))
            near.push_back(cells[a].index);
      std::sort(near.begin(), near.end());
      for (std::int32_t acceptor : near) keep(bonds[donor], acceptor, hbondEnergy(chain[donor], chain[acceptor]));
    }
  }
  return bonds;
}

std::vector<DonorBonds> findHBondsAllPairs(const std::vector<Peptide>& chain) {
  std::vector<DonorBonds> bonds(chain.size());
  for (std::size_t donor = 0; donor < chain.size(); ++donor) {
    if (chain[donor].proline) continue;
    for (std::size_t acceptor = 0; acceptor < chain.size(); ++acceptor)
      if (candidatePair(donor, acceptor) && distance(chain[donor].ca, chain[acceptor].ca) < kMaxCaDistance)
        keep(bonds[donor], static_cast<std::int32_t>(acceptor), hbondEnergy(chain[donor], chain[acceptor]));
  }
  return bonds;
}

}  // namespace molworld
