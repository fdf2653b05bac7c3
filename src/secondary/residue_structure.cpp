/*
 * Gives each amino acid its class chain by chain, from the file's ranges where a range names the
 * chain and from DSSP otherwise. Ranges are first gathered as marks in one ChainRanges per chain,
 * and summed into classes once all are in. DSSP then runs at most once, over all chains together,
 * and its result is written only to chains without ranges. Other residues keep their default
 * entry.
 */
#include "secondary/residue_structure.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "secondary/dssp.h"

namespace molworld {
namespace {

// A residue's number and insertion code in one value that sorts as files
// number residues: 56, 56A, 56B, 57.
using Key = std::int64_t;

Key keyOf(std::int32_t number, char insertionCode) {
  // The low byte holds the insertion code: 56A gives 14401, 56B 14402, and 57 starts at 14592. The
  // unsigned cast keeps a code above 127 from turning negative and sorting under the number
  // before.
  return static_cast<Key>(number) * 256 + static_cast<unsigned char>(insertionCode);
}

std::uint32_t chainKey(const FixedText<4>& id) {
  std::uint32_t key = 0;
  std::memcpy(&key, id.text, sizeof key);
  return key;
}

// The amino acids of one chain in chain order, with the file's ranges
// marked on them through two difference arrays per kind: one over their
// positions, one over their order by key.
class ChainRanges {
 public:
  ChainRanges(const Molecule& m, const ModelResidues& model, const ResidueChain& chain) {
    for (std::int32_t index : chain.polymer) {
      const Residue& r = model.residues[std::size_t(index)];
      if (r.kind != ResidueKind::AminoAcid) continue;
      const Atom& first = m.atoms[r.firstAtom];
      // Must come before the push_back below: the size is then this residue's own position in
      // residues_.
      byKey_.push_back({keyOf(first.residueNumber, first.insertionCode), std::int32_t(residues_.size())});
      residues_.push_back(index);
    }
    // Ties on the key sort by position, so copies of a repeated id stand side by side, as
    // entries() needs.
    std::sort(byKey_.begin(), byKey_.end());
    // The extra slot in each half takes the closing mark of a range that ends at the last residue:
    // three residues give slots 0-3 for positions and 4-7 for key order.
    for (auto& marks : {&helix_, &strand_}) marks->assign(2 * (residues_.size() + 1), 0);
  }

  void add(const SecondaryRange& range) {
    std::vector<int>& marks = range.kind == SecondaryKind::Helix ? helix_ : strand_;
    Key first = keyOf(range.first.number, range.first.insertionCode);
    Key last = keyOf(range.last.number, range.last.insertionCode);
    auto [f0, f1] = entries(first);
    auto [l0, l1] = entries(last);
    std::size_t n = residues_.size() + 1;
    // Marking by position follows the chain even where numbers jump: in a chain numbered 10, 50,
    // 11, a range from 10 to 11 covers 50 too.
    if (f1 - f0 == 1 && l1 - l0 == 1 && byKey_[f0].second <= byKey_[l0].second) {
      ++marks[std::size_t(byKey_[f0].second)];
      --marks[std::size_t(byKey_[l0].second) + 1];
    } else if (f0 < l1) {
      // Works without either end present: with residues 5, 6, 8, 9 and a range 6 to 7, f0 is 1 and
      // l1 is 2, so 6 alone is marked. Since l1 is already one past the end, it takes no +1.
      ++marks[n + f0];
      --marks[n + l1];
    }
  }

  // Writes each amino acid's class into structure.
  void resolve(std::vector<ResidueStructure>& structure) const {
    // Inverts byKey_: rank[p] is the place in key order of the residue at position p.
    std::vector<std::size_t> rank(residues_.size());
    for (std::size_t k = 0; k < byKey_.size(); ++k) rank[std::size_t(byKey_[k].second)] = k;
    std::vector<int> helix = sums(helix_), strand = sums(strand_);
    std::size_t n = residues_.size() + 1;
    for (std::size_t p = 0; p < residues_.size(); ++p) {
      // A mark in either half is enough, as each range went into just one of them.
      bool inHelix = helix[p] > 0 || helix[n + rank[p]] > 0;
      bool inStrand = strand[p] > 0 || strand[n + rank[p]] > 0;
      structure[std::size_t(residues_[p])] = {inHelix    ? SecondaryClass::Helix
                                              : inStrand ? SecondaryClass::Strand
                                                         : SecondaryClass::Other,
                                              StructureSource::File};
    }
  }

 private:
  // The entries [begin, end) of byKey_ whose key is key.
  std::pair<std::size_t, std::size_t> entries(Key key) const {
    // The extreme positions bracket every entry of the key. For an absent key both bounds meet
    // where it would be inserted, which add() uses as the range's edge.
    auto begin = std::lower_bound(byKey_.begin(), byKey_.end(),
                                  std::pair{key, std::numeric_limits<std::int32_t>::min()});
    auto end =
        std::upper_bound(begin, byKey_.end(), std::pair{key, std::numeric_limits<std::int32_t>::max()});
    return {std::size_t(begin - byKey_.begin()), std::size_t(end - byKey_.begin())};
  }

  // Running sums of both halves of a difference array.
  std::vector<int> sums(const std::vector<int>& marks) const {
    std::vector<int> total(marks.size());
    std::size_t n = residues_.size() + 1;
    for (std::size_t half : {std::size_t(0), n}) {
      int run = 0;
      // Each half sums from zero: marks 1, 0, -1, 0 become 1, 1, 0, 0. Overlapping ranges count
      // above 1, hence the tests for > 0.
      for (std::size_t i = 0; i < n; ++i) total[half + i] = run += marks[half + i];
    }
    return total;
  }

  std::vector<std::int32_t> residues_;
  std::vector<std::pair<Key, std::int32_t>> byKey_;
  std::vector<int> helix_, strand_;
};

// The DSSP class of every amino acid of the chains that need it.
void computeStructure(const Molecule& m, const ModelResidues& model, const std::vector<bool>& needed,
                      std::vector<ResidueStructure>& structure) {
  std::vector<SecondaryCode> codes = assignSecondaryStructure(backboneResidues(m, model));
  std::size_t next = 0;
  for (std::size_t c = 0; c < model.chains.size(); ++c) {
    for (std::int32_t index : model.chains[c].polymer) {
      // Advances for nucleotides and unneeded chains too, because backboneResidues lists them;
      // skipping one would shift every later code.
      SecondaryCode code = codes[next++];
      if (needed[c] && model.residues[std::size_t(index)].kind == ResidueKind::AminoAcid)
        structure[std::size_t(index)] = {classOf(code), StructureSource::Computed};
    }
  }
}

}  // namespace

std::vector<ResidueStructure> residueStructure(const Molecule& molecule, const ModelResidues& model) {
  std::vector<ResidueStructure> structure(model.residues.size());
  std::unordered_map<std::uint32_t, std::size_t> chainOf;
  for (std::size_t c = 0; c < model.chains.size(); ++c) chainOf.emplace(chainKey(model.chains[c].id), c);

  std::vector<ChainRanges> ranges;
  ranges.reserve(model.chains.size());
  for (const ResidueChain& chain : model.chains) ranges.emplace_back(molecule, model, chain);
  std::vector<bool> stated(model.chains.size(), false);
  for (const SecondaryRange& range : molecule.secondaryStructure) {
    if (range.first.chain.view() != range.last.chain.view()) continue;
    auto found = chainOf.find(chainKey(range.first.chain));
    if (found == chainOf.end()) continue;
    // Set even if the range then marks no residue: the chain's amino acids become Other from the
    // file and DSSP leaves them alone.
    stated[found->second] = true;
    ranges[found->second].add(range);
  }
  for (std::size_t c = 0; c < model.chains.size(); ++c)
    if (stated[c]) ranges[c].resolve(structure);

  std::vector<bool> computed(model.chains.size(), false);
  bool anyComputed = false;
  for (std::size_t c = 0; c < model.chains.size(); ++c) {
    // A chain without amino acids stays false, so nucleotides or ligands alone never start the
    // DSSP run.
    for (std::int32_t index : model.chains[c].polymer)
      computed[c] =
          computed[c] || (!stated[c] && model.residues[std::size_t(index)].kind == ResidueKind::AminoAcid);
    anyComputed = anyComputed || computed[c];
  }
  if (anyComputed) computeStructure(molecule, model, computed, structure);
  return structure;
}

}  // namespace molworld
