/*
 * Builds one row per residue in two passes: the first copies each residue's own data, the second
 * walks the chains to fill in the place, which needs the chain's length. The atom lookup then
 * searches those rows by their first atom.
 */
#include "secondary/residue_table.h"

#include <algorithm>

namespace molworld {
namespace {

float bFactorOf(const Molecule& m, const Residue& r) {
  MainAtom guide = r.kind == ResidueKind::Nucleotide ? MainAtom::P : MainAtom::CA;
  if (r.polymer() && r.has(guide)) return m.atoms[r.atom(guide)].bFactor;
  double sum = 0;
  int count = 0;
  for (std::int32_t k = r.firstAtom; k < r.endAtom; ++k) {
    if (!r.keeps(m.atoms[k])) continue;
    sum += m.atoms[k].bFactor;
    ++count;
  }
  // A residue with no kept atom gives 0 instead of dividing by zero.
  return count ? static_cast<float>(sum / count) : 0.0f;
}

}  // namespace

std::vector<ResidueRow> residueTable(const Molecule& molecule, const ModelResidues& model,
                                     const std::vector<ResidueStructure>& structure) {
  std::vector<ResidueRow> table(model.residues.size());
  for (std::size_t i = 0; i < model.residues.size(); ++i) {
    const Residue& r = model.residues[i];
    // structure is read by the residue's index, so it needs an entry for each residue.
    table[i] = {r.firstAtom, r.endAtom, r.chain, r.kind, structure[i].kind, bFactorOf(molecule, r), 0.0f};
  }
  for (const ResidueChain& chain : model.chains) {
    // The divisor is 1 for a single residue, avoiding 0/0; five residues divide by 4, giving 0,
    // 0.25, 0.5, 0.75, 1.
    std::size_t last = chain.polymer.size() > 1 ? chain.polymer.size() - 1 : 1;
    for (std::size_t k = 0; k < chain.polymer.size(); ++k)
      table[std::size_t(chain.polymer[k])].place = static_cast<float>(double(k) / double(last));
  }
  return table;
}

std::int32_t residueOfAtom(const std::vector<ResidueRow>& table, std::int32_t atom) {
  if (table.empty() || atom < table.front().firstAtom || atom >= table.back().endAtom) return -1;
  // Needs rows ascending by firstAtom. With rows starting at 0, 5 and 9, atom 6 finds row 2 and
  // returns 1.
  auto after = std::upper_bound(table.begin(), table.end(), atom,
                                [](std::int32_t a, const ResidueRow& row) { return a < row.firstAtom; });
  return static_cast<std::int32_t>(after - table.begin()) - 1;
}

}  // namespace molworld
