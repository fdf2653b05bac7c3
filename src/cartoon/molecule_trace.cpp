/*
 * Reduces a molecule to the input of the cartoon. traceMolecule() groups the atoms into residues
 * and finds their secondary structure first, because the later passes read both. Those passes
 * trace the polymer chains, collect the atoms drawn beside them and build the residue table. A
 * residue's index in the model ties the results together: it is the key of traced residues and
 * beside atoms, and the position in guides.
 */
#include "cartoon/molecule_trace.h"

#include <initializer_list>

#include "secondary/model_residues.h"
#include "secondary/residue_names.h"
#include "secondary/residue_structure.h"

namespace molworld::cartoon {
namespace {

// Guides closer than these are taken as joined where the bond between the
// residues cannot be measured: a trans peptide spans 3.8 A from CA to CA,
// a nucleotide 5.5 to 7 A from P to P.
constexpr double kLongestPeptideStep = 4.5;
constexpr double kLongestNucleotideStep = 8.0;

Vec3 at(const Atom& a) { return {a.x, a.y, a.z}; }

std::optional<Vec3> atomAt(const Molecule& m, const Residue& r, MainAtom name) {
  if (!r.has(name)) return std::nullopt;
  return at(m.atoms[r.atom(name)]);
}

// The first of names that the residue has; kNoAtom for none.
std::int32_t firstOf(const Residue& r, std::initializer_list<MainAtom> names) {
  for (MainAtom name : names)
    if (r.has(name)) return r.atom(name);
  return kNoAtom;
}

// Gives both the point the spline passes through and the one joined() measures from, so the two
// agree. The result indexes m.atoms directly, so a polymer residue must have one of these atoms.
std::int32_t guideOf(const Residue& r) {
  using enum MainAtom;
  return r.kind == ResidueKind::AminoAcid ? r.atom(CA) : firstOf(r, {P, O5Prime, C5Prime, C4Prime});
}

BaseAtoms baseOf(const Molecule& m, const Residue& r) {
  using enum MainAtom;
  BaseAtoms base;
  // N9 alone decides between purine and pyrimidine, and so which atom is the tip and whether a
  // five-ring is looked for.
  bool purine = r.has(N9);
  base.anchor = atomAt(m, r, r.has(C4Prime) ? C4Prime : C1Prime);
  // The pairing edge: N1 of a purine, N3 of a pyrimidine.
  base.tip = atomAt(m, r, purine ? N1 : N3);
  for (MainAtom name : {N1, C2, N3, C4, C5, C6})
    if (auto a = atomAt(m, r, name)) base.sixRing.push_back(*a);
  // The slab code addresses ring atoms by position, with C4 at 3 and C5 at 4. One missing atom
  // would shift those after it, so a partial ring is dropped whole.
  if (base.sixRing.size() != 6) base.sixRing.clear();
  if (purine)
    for (MainAtom name : {N7, C8, N9})
      if (auto a = atomAt(m, r, name)) base.fiveRing.push_back(*a);
  if (base.fiveRing.size() != 3) base.fiveRing.clear();
  return base;
}

// Whether residue r goes on from before without a gap.
bool joined(const Molecule& m, const Residue& before, const Residue& r) {
  if (before.kind != r.kind) return false;
  bool amino = r.kind == ResidueKind::AminoAcid;
  bool measurable = amino ? before.has(MainAtom::C) && r.has(MainAtom::N)
                          : before.has(MainAtom::O3Prime) && r.has(MainAtom::P);
  // Where both atoms of the connecting bond are present, linked() has the last word; the guide
  // distance stands in only when one is missing.
  if (measurable) return linked(m, before, r);
  double step = length(at(m.atoms[guideOf(r)]) - at(m.atoms[guideOf(before)]));
  // Two amino acids with CA atoms 3.8 A apart are joined, while at 5 A they are not; two
  // nucleotides at 5 A still are.
  return step <= (amino ? kLongestPeptideStep : kLongestNucleotideStep);
}

SecondaryClass cartoonClass(molworld::SecondaryClass kind) {
  switch (kind) {
    case molworld::SecondaryClass::Helix:
      return SecondaryClass::Helix;
    case molworld::SecondaryClass::Strand:
      return SecondaryClass::Strand;
    // Every class other than helix and strand is drawn as loop.
    default:
      return SecondaryClass::Loop;
  }
}

CartoonResidue traced(const Molecule& m, const Residue& r, const ResidueStructure& structure,
                      std::int32_t key) {
  CartoonResidue out;
  std::int32_t guide = guideOf(r);
  out.guide = at(m.atoms[guide]);
  out.key = key;
  out.secondary = cartoonClass(structure.kind);
  if (r.kind == ResidueKind::AminoAcid) {
    out.orient = atomAt(m, r, MainAtom::O);
  } else {
    out.nucleic = true;
    // When C4' is itself the guide it lies on the spline and gives no direction sideways, so
    // orient stays absent and the frame follows the bend.
    if (guide != r.atom(MainAtom::C4Prime)) out.orient = atomAt(m, r, MainAtom::C4Prime);
    out.base = baseOf(m, r);
  }
  return out;
}

std::vector<CartoonChain> traceChains(const Molecule& m, const ModelResidues& model,
                                      const std::vector<ResidueStructure>& structure,
                                      std::vector<std::int32_t>& guides) {
  std::vector<CartoonChain> chains;
  // Sized for all residues of the model, so that rows outside the polymer chains keep kNoAtom.
  guides.assign(model.residues.size(), kNoAtom);
  for (const ResidueChain& chain : model.chains) {
    if (chain.polymer.empty()) continue;
    CartoonChain& out = chains.emplace_back();
    out.residues.reserve(chain.polymer.size());
    const Residue* before = nullptr;
    for (std::int32_t index : chain.polymer) {
      const Residue& r = model.residues[std::size_t(index)];
      guides[std::size_t(index)] = guideOf(r);
      out.residues.push_back(traced(m, r, structure[std::size_t(index)], index));
      // before is null at the first residue of a chain, which therefore never counts as a break.
      out.residues.back().breakBefore = before && !joined(m, *before, r);
      before = &r;
    }
  }
  return chains;
}

// Whether atom a of residue r is drawn beside the cartoon.
bool drawnBeside(const Atom& a, const Residue& r) {
  if (!r.keeps(a) || r.kind == ResidueKind::Water || r.kind == ResidueKind::Fragment) return false;
  // Ligands are accepted before the hydrogen test, so they keep their hydrogens.
  if (r.kind == ResidueKind::Ligand) return true;
  bool hydrogen = a.atomicNumber == 1 || a.letter == 'H';
  // Of the remaining residues only those marked hetatm add atoms, and of these the heavy ones off
  // the backbone. Either the atomic number or the letter is enough to mark a hydrogen.
  return r.hetatm && !hydrogen && !isBackboneAtomName(a.name.view());
}

std::vector<BesideAtom> besideAtoms(const Molecule& m, const ModelResidues& model) {
  std::vector<BesideAtom> beside;
  for (std::size_t i = 0; i < model.residues.size(); ++i) {
    const Residue& r = model.residues[i];
    for (std::int32_t k = r.firstAtom; k < r.endAtom; ++k)
      if (drawnBeside(m.atoms[k], r)) beside.push_back({k, static_cast<std::int32_t>(i)});
  }
  return beside;
}

}  // namespace

MoleculeTrace traceMolecule(const Molecule& molecule) {
  ModelResidues model = modelResidues(molecule);
  std::vector<ResidueStructure> structure = residueStructure(molecule, model);
  MoleculeTrace trace;
  // Fills trace.guides as well as returning the chains.
  trace.chains = traceChains(molecule, model, structure, trace.guides);
  trace.beside = besideAtoms(molecule, model);
  trace.residues = residueTable(molecule, model, structure);
  return trace;
}

}  // namespace molworld::cartoon
