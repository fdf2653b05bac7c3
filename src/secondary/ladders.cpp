// Bridges and ladders after Kabsch & Sander 1983 (Biopolymers 22,
// 2577-2637), in the order and with the bulge rule of mkdssp 4.
#include "secondary/ladders.h"

#include <algorithm>
#include <deque>

namespace molworld {
namespace {

enum class BridgeType { None, Parallel, Antiparallel };

// Consecutive bridges of one type: residues i on one strand, j on the
// other, both lists in chain order.
struct Ladder {
  BridgeType type;
  std::deque<int> i, j;
};

class BridgeFinder {
 public:
  BridgeFinder(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds)
      : chain_(chain), bonds_(bonds), size_(static_cast<int>(chain.size())) {}

  // The bridge between residues i and j (i < j), after the paper's figure:
  // parallel when i-1 -> j -> i+1 or j-1 -> i -> j+1 are bonded in turn,
  // antiparallel for i <-> j or i-1 <- j+1 with j-1 <- i+1. Both residues
  // need neighbours on either side in one unbroken stretch.
  BridgeType bridge(int i, int j) const {
    if (i < 1 || j + 1 >= size_ || !unbroken(chain_, i - 1, i + 1) || !unbroken(chain_, j - 1, j + 1))
      return BridgeType::None;
    if ((hb(i + 1, j) && hb(j, i - 1)) || (hb(j + 1, i) && hb(i, j - 1))) return BridgeType::Parallel;
    if ((hb(i + 1, j - 1) && hb(j + 1, i - 1)) || (hb(j, i) && hb(i, j))) return BridgeType::Antiparallel;
    return BridgeType::None;
  }

 private:
  bool hb(int donor, int acceptor) const { return bonded(bonds_, std::size_t(donor), std::size_t(acceptor)); }

  const std::vector<Peptide>& chain_;
  const std::vector<DonorBonds>& bonds_;
  int size_;
};

// Every residue bonded to each residue, either way. A bridge between i and
// j needs a bond between one of i-1, i, i+1 and one of j-1, j, j+1, so
// these lists bound the partners worth testing.
std::vector<std::vector<int>> bondPartners(const std::vector<DonorBonds>& bonds) {
  std::vector<std::vector<int>> partners(bonds.size());
  for (std::size_t donor = 0; donor < bonds.size(); ++donor)
    for (const HBond& b : bonds[donor].best)
      if (b.acceptor >= 0 && bonded(bonds, donor, std::size_t(b.acceptor))) {
        partners[donor].push_back(b.acceptor);
        partners[std::size_t(b.acceptor)].push_back(static_cast<int>(donor));
      }
  return partners;
}

// The residues j >= i + 3 that may bridge with i, in increasing order.
std::vector<int> bridgeCandidates(const std::vector<std::vector<int>>& partners, int i) {
  std::vector<int> candidates;
  int size = static_cast<int>(partners.size());
  for (int near = std::max(i - 1, 0); near <= std::min(i + 1, size - 1); ++near)
    for (int partner : partners[std::size_t(near)])
      for (int j = partner - 1; j <= partner + 1; ++j)
        if (j >= i + 3) candidates.push_back(j);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

// Bridges in order of i, then j; each continues the ladder whose last
// bridge is its neighbour (i-1, j-1 when parallel, i-1, j+1 when
// antiparallel) or starts a ladder of its own.
std::vector<Ladder> findBridges(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds) {
  BridgeFinder finder(chain, bonds);
  std::vector<std::vector<int>> partners = bondPartners(bonds);
  std::vector<Ladder> ladders;
  std::vector<std::size_t> previousRow, row;
  int size = static_cast<int>(chain.size());
  for (int i = 1; i + 4 < size; ++i) {
    row.clear();
    for (int j : bridgeCandidates(partners, i)) {
      if (j + 1 >= size) break;
      BridgeType type = finder.bridge(i, j);
      if (type == BridgeType::None) continue;
      auto continues = [&](std::size_t k) {
        const Ladder& l = ladders[k];
        return l.type == type && l.i.back() + 1 == i &&
               (type == BridgeType::Parallel ? l.j.back() + 1 == j : l.j.front() - 1 == j);
      };
      auto found = std::find_if(previousRow.begin(), previousRow.end(), continues);
      if (found == previousRow.end()) {
        ladders.push_back({type, {i}, {j}});
        row.push_back(ladders.size() - 1);
      } else {
        Ladder& l = ladders[*found];
        l.i.push_back(i);
        if (type == BridgeType::Parallel)
          l.j.push_back(j);
        else
          l.j.push_front(j);
        row.push_back(*found);
      }
    }
    std::swap(previousRow, row);
  }
  return ladders;
}

// 0 <= to - from < limit.
bool within(int from, int to, int limit) { return to >= from && to - from < limit; }

// Joins two ladders of one type into one across a beta bulge: a gap of at
// most one residue on one strand and at most four on the other (Kabsch &
// Sander's bulge, with the limits as mkdssp 4 tests them).
void joinBulges(const std::vector<Peptide>& chain, std::vector<Ladder>& ladders) {
  // Ties of equal first residue are left in the order the sort leaves them,
  // as mkdssp 4's own std::sort does.
  std::sort(ladders.begin(), ladders.end(), [](const Ladder& a, const Ladder& b) { return a.i.front() < b.i.front(); });
  for (std::size_t a = 0; a < ladders.size(); ++a) {
    for (std::size_t b = a + 1; b < ladders.size(); ++b) {
      Ladder& first = ladders[a];
      const Ladder& second = ladders[b];
      int ibi = first.i.front(), iei = first.i.back(), jbi = first.j.front(), jei = first.j.back();
      int ibj = second.i.front(), iej = second.i.back(), jbj = second.j.front(), jej = second.j.back();
      // Ladders come in order of their first i: none further on starts
      // close enough after this one's end, unless a join moves that end.
      if (ibj - iei >= 6) break;
      if (first.type != second.type || ibj < iei || (iei >= ibj && ibi <= iej)) continue;
      if (!unbroken(chain, std::size_t(std::min(ibi, ibj)), std::size_t(std::max(iei, iej))) ||
          !unbroken(chain, std::size_t(std::min(jbi, jbj)), std::size_t(std::max(jei, jej))))
        continue;
      bool parallel = first.type == BridgeType::Parallel;
      int jGapFrom = parallel ? jei : jej, jGapTo = parallel ? jbj : jbi;
      bool bulge = (within(jGapFrom, jGapTo, 6) && within(iei, ibj, 3)) || within(jGapFrom, jGapTo, 3);
      if (!bulge) continue;
      first.i.insert(first.i.end(), second.i.begin(), second.i.end());
      if (parallel)
        first.j.insert(first.j.end(), second.j.begin(), second.j.end());
      else
        first.j.insert(first.j.begin(), second.j.begin(), second.j.end());
      ladders.erase(ladders.begin() + std::ptrdiff_t(b));
      --b;
    }
  }
}

void mark(std::vector<SecondaryCode>& codes, int from, int to, SecondaryCode code) {
  for (int r = from; r <= to; ++r)
    if (codes[std::size_t(r)] != SecondaryCode::Strand) codes[std::size_t(r)] = code;
}

}  // namespace

void assignLadders(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds,
                   std::vector<SecondaryCode>& codes) {
  std::vector<Ladder> ladders = findBridges(chain, bonds);
  joinBulges(chain, ladders);
  for (const Ladder& l : ladders) {
    SecondaryCode code = l.i.size() > 1 ? SecondaryCode::Strand : SecondaryCode::Bridge;
    mark(codes, l.i.front(), l.i.back(), code);
    mark(codes, l.j.front(), l.j.back(), code);
  }
}

}  // namespace molworld
