#include "secondary/model_residues.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "secondary/residue_names.h"

namespace molworld {
namespace {

// In the order of MainAtom.
constexpr std::array<std::string_view, kMainAtoms> kMainNames = {
    "N",   "CA", "C",  "O",  "P",  "O5'", "C5'", "C4'", "C3'", "O3'",
    "C1'", "N1", "C2", "N3", "C4", "C5",  "C6",  "N7",  "C8",  "N9"};

// A peptide C-N bond is 1.33 A long and a phosphodiester O3'-P bond 1.6 A.
constexpr float kLongestLink = 2.5f;

// The slot of an atom name; -1 for a name that has none.
int mainSlot(std::string_view name) {
  FixedText<4> primed = primedAtomName(name);
  std::string_view wanted = primed.view();
  for (std::size_t slot = 0; slot < kMainNames.size(); ++slot)
    if (kMainNames[slot] == wanted) return static_cast<int>(slot);
  return -1;
}

// Atoms of every conformer that change their residue's name start another
// residue (ligands numbered alike); those of one conformer do not, so that
// a residue modelled as SER in conformer A and THR in B stays one.
bool startsResidue(const Atom& atom, const Atom& previous) {
  return atom.chain.view() != previous.chain.view() || atom.residueNumber != previous.residueNumber ||
         atom.insertionCode != previous.insertionCode ||
         (atom.altLoc == ' ' && atom.residueName.view() != previous.residueName.view());
}

std::uint32_t chainKey(const FixedText<4>& id) {
  std::uint32_t key = 0;
  std::memcpy(&key, id.text, sizeof key);
  return key;
}

// The runs of the table, each with its kept conformer and main atoms.
std::vector<Residue> residueRuns(const Molecule& m) {
  std::vector<Residue> runs;
  for (std::int32_t k = 0; k < m.atomCount; ++k) {
    const Atom& atom = m.atoms[k];
    if (runs.empty() || startsResidue(atom, m.atoms[k - 1])) {
      runs.emplace_back();
      runs.back().firstAtom = k;
      runs.back().hetatm = atom.hetatm;
    }
    Residue& r = runs.back();
    r.endAtom = k + 1;
    if (r.conformer == ' ') r.conformer = atom.altLoc;
    if (!r.keeps(atom)) continue;
    int slot = mainSlot(atom.name.view());
    if (slot >= 0 && r.main[std::size_t(slot)] == kNoAtom) r.main[std::size_t(slot)] = k;
  }
  return runs;
}

// What a residue's atoms and name make it, before the HETATM ones are
// checked for their bonds to the chain.
ResidueKind kindByAtoms(const Molecule& m, const Residue& r) {
  std::string_view name = m.atoms[r.firstAtom].residueName.view();
  if (isWaterName(name)) return ResidueKind::Water;
  using enum MainAtom;
  if (r.has(CA) && ((r.has(N) && r.has(C)) || (!r.hetatm && isStandardAminoAcidName(name))))
    return ResidueKind::AminoAcid;
  if ((r.has(C4Prime) && r.has(C3Prime) && (r.has(P) || r.has(O5Prime))) ||
      (!r.hetatm && isStandardNucleotideName(name) && (r.has(P) || r.has(C4Prime))))
    return ResidueKind::Nucleotide;
  bool standard = isStandardAminoAcidName(name) || isStandardNucleotideName(name);
  return !r.hetatm && standard ? ResidueKind::Fragment : ResidueKind::Ligand;
}

float distanceBetween(const Atom& a, const Atom& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Chain indices in order of first appearance; each chain's polymer
// residues, its HETATM ones kept only where they are bonded to a neighbour.
void formChains(const Molecule& m, ModelResidues& model) {
  std::unordered_map<std::uint32_t, std::int32_t> index;
  std::vector<std::vector<std::int32_t>> candidates;
  for (std::size_t i = 0; i < model.residues.size(); ++i) {
    Residue& r = model.residues[i];
    const FixedText<4>& id = m.atoms[r.firstAtom].chain;
    auto [it, added] = index.emplace(chainKey(id), static_cast<std::int32_t>(model.chains.size()));
    if (added) {
      model.chains.push_back({id, {}});
      candidates.emplace_back();
    }
    r.chain = it->second;
    if (r.polymer()) candidates[std::size_t(r.chain)].push_back(static_cast<std::int32_t>(i));
  }
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const std::vector<std::int32_t>& list = candidates[c];
    for (std::size_t k = 0; k < list.size(); ++k) {
      Residue& r = model.residues[std::size_t(list[k])];
      bool bonded = (k > 0 && linked(m, model.residues[std::size_t(list[k - 1])], r)) ||
                    (k + 1 < list.size() && linked(m, r, model.residues[std::size_t(list[k + 1])]));
      if (r.hetatm && !bonded)
        r.kind = ResidueKind::Ligand;
      else
        model.chains[c].polymer.push_back(list[k]);
    }
  }
}

std::optional<BackbonePoint> pointOf(const Molecule& m, std::int32_t atom) {
  if (atom == kNoAtom) return std::nullopt;
  const Atom& a = m.atoms[atom];
  return BackbonePoint{a.x, a.y, a.z};
}

}  // namespace

ModelResidues modelResidues(const Molecule& molecule) {
  ModelResidues model;
  model.residues = residueRuns(molecule);
  for (Residue& r : model.residues) r.kind = kindByAtoms(molecule, r);
  formChains(molecule, model);
  return model;
}

bool linked(const Molecule& molecule, const Residue& before, const Residue& after) {
  if (before.kind != after.kind || !before.polymer()) return false;
  bool amino = before.kind == ResidueKind::AminoAcid;
  std::int32_t from = before.atom(amino ? MainAtom::C : MainAtom::O3Prime);
  std::int32_t to = after.atom(amino ? MainAtom::N : MainAtom::P);
  return from != kNoAtom && to != kNoAtom &&
         distanceBetween(molecule.atoms[from], molecule.atoms[to]) <= kLongestLink;
}

ResidueId residueId(const Molecule& molecule, const Residue& residue) {
  const Atom& first = molecule.atoms[residue.firstAtom];
  ResidueId id;
  id.chain = first.chain;
  id.number = first.residueNumber;
  id.insertionCode = first.insertionCode;
  return id;
}

std::vector<BackboneResidue> backboneResidues(const Molecule& molecule, const ModelResidues& model) {
  std::vector<BackboneResidue> list;
  for (const ResidueChain& chain : model.chains) {
    for (std::int32_t index : chain.polymer) {
      const Residue& r = model.residues[std::size_t(index)];
      const Atom& first = molecule.atoms[r.firstAtom];
      BackboneResidue b;
      b.chain = std::string(chain.id.view());
      b.number = first.residueNumber;
      b.insertionCode = first.insertionCode;
      b.name = std::string(first.residueName.view());
      if (r.kind == ResidueKind::AminoAcid) {
        b.n = pointOf(molecule, r.atom(MainAtom::N));
        b.ca = pointOf(molecule, r.atom(MainAtom::CA));
        b.c = pointOf(molecule, r.atom(MainAtom::C));
        b.o = pointOf(molecule, r.atom(MainAtom::O));
      }
      list.push_back(std::move(b));
    }
  }
  return list;
}

}  // namespace molworld
