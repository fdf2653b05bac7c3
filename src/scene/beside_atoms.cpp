/*
 * Picks the atoms to show beside a cartoon and builds their spheres and cylinders. drawnAtoms
 * starts from the trace's own list and, for each bond from a ligand into a traced residue, has
 * markPathToGuide add the atoms that lead to the guide. The resulting flags, one per atom, then
 * decide which spheres are kept and which bonds get a cylinder, so they must be complete before
 * either is made.
 */
#include "scene/beside_atoms.h"

#include <deque>
#include <unordered_map>

#include "scene/bond_walk.h"
#include "scene/scene.h"

namespace molworld {
namespace {

const ResidueRow* rowOf(const cartoon::MoleculeTrace& trace, std::int32_t atom) {
  std::int32_t row = residueOfAtom(trace.residues, atom);
  return row < 0 ? nullptr : &trace.residues[std::size_t(row)];
}

// Calls visit(a, b, group) for every stored bond of the groups given.
template <class Visit>
void forEachBond(const Molecule& m, std::int32_t first, std::int32_t end, std::initializer_list<BondKind> groups,
                 Visit&& visit) {
  for (std::int32_t a = first; a < end; ++a)
    for (BondKind group : groups)
      forEachPartner(m.atoms[a].bonds[group], SlotRule::SkipEmpty, m.atomCount,
                     [&](std::int32_t b) { visit(a, b, group); });
}

// Marks the atoms of row's residue on the shortest bonded path from atom
// `from` to the residue's guide; `from` alone when none leads there.
void markPathToGuide(const Molecule& m, const ResidueRow& row, std::int32_t from, std::int32_t guide,
                     std::vector<bool>& drawn) {
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> neighbours;
  forEachBond(m, row.firstAtom, row.endAtom, {Inferred, Covalent}, [&](std::int32_t a, std::int32_t b, BondKind) {
    // Keeps the search inside the residue, so a path cannot run through a neighbour or back into
    // the ligand.
    if (b < row.firstAtom || b >= row.endAtom) return;
    // Entered both ways, as the bond may be stored at one end only. A bond stored at both ends
    // gives duplicates, which the search ignores.
    neighbours[a].push_back(b);
    neighbours[b].push_back(a);
  });
  // Serves as both the visited set and the way back; `from` is its own predecessor. Breadth-first
  // order makes the first path to reach the guide a shortest one.
  std::unordered_map<std::int32_t, std::int32_t> cameFrom{{from, from}};
  std::deque<std::int32_t> queue{from};
  while (!queue.empty() && !cameFrom.contains(guide)) {
    std::int32_t at = queue.front();
    queue.pop_front();
    for (std::int32_t next : neighbours[at])
      if (cameFrom.try_emplace(next, at).second) queue.push_back(next);
  }
  drawn[std::size_t(from)] = true;
  if (!cameFrom.contains(guide)) return;
  // Walks back from the guide: for a path ND2, CG, CB, CA it marks CA, CB and CG, and ND2 was
  // marked above.
  for (std::int32_t at = guide; at != from; at = cameFrom[at]) drawn[std::size_t(at)] = true;
}

// Which atoms are drawn: those beside the cartoon and the links from
// ligands into traced residues (bonds by distance or CONECT: the covalent
// ones).
std::vector<bool> drawnAtoms(const Molecule& m, const cartoon::MoleculeTrace& trace) {
  std::vector<bool> beside(std::size_t(m.atomCount), false);
  for (const cartoon::BesideAtom& atom : trace.beside) beside[std::size_t(atom.atom)] = true;
  // beside stays as it is while drawn grows, so that atoms added for one link are not taken for
  // ligand atoms at a later bond.
  std::vector<bool> drawn = beside;
  auto isLigand = [&](std::int32_t atom) {
    const ResidueRow* row = rowOf(trace, atom);
    return beside[std::size_t(atom)] && row && row->kind == ResidueKind::Ligand;
  };
  forEachBond(m, 0, m.atomCount, {Inferred, Covalent}, [&](std::int32_t a, std::int32_t b, BondKind) {
    // Only a bond with exactly one end beside the cartoon can be a link, and either end may be the
    // one that stores it.
    if (beside[std::size_t(a)] == beside[std::size_t(b)]) return;
    std::int32_t ligand = beside[std::size_t(a)] ? a : b, chain = ligand == a ? b : a;
    std::int32_t row = residueOfAtom(trace.residues, chain);
    if (!isLigand(ligand) || row < 0 || trace.guides[std::size_t(row)] == kNoAtom) return;
    markPathToGuide(m, trace.residues[std::size_t(row)], chain, trace.guides[std::size_t(row)], drawn);
  });
  return drawn;
}

CylinderSet drawnBonds(const Molecule& m, const Style& style, const std::vector<bool>& drawn) {
  CylinderSet set;
  for (int kind = 0; kind < kDrawnBondKinds; ++kind)
    set.kinds.push_back({kBondKindNames[kind], style.bondAppearance(kind), kBondRadius});
  // Hydrogen bonds and salt bridges are drawn too, though drawnAtoms does not follow them to find
  // links.
  forEachBond(m, 0, m.atomCount, {Inferred, Covalent, HydrogenBond, SaltBridge},
              [&](std::int32_t a, std::int32_t b, BondKind group) {
                if (drawn[std::size_t(a)] && drawn[std::size_t(b)])
                  set.cylinders.push_back(placeCylinder(m.atoms[a], m.atoms[b], group));
              });
  return set;
}

}  // namespace

BesideShapes besideShapes(const Molecule& molecule, const cartoon::MoleculeTrace& trace, const Style& style) {
  BesideShapes shapes;
  std::vector<bool> drawn = drawnAtoms(molecule, trace);
  Style byElement = style;
  // Set on a copy, so the spheres take element colours while the caller's style keeps its scheme.
  byElement.colourScheme = ColourScheme::Element;
  SphereSet every = atomSpheres(molecule, byElement, SphereRadius{kBallRadius});
  shapes.spheres.kinds = std::move(every.kinds);
  // The position of a sphere is used as its atom's number, so atomSpheres must return one sphere
  // per atom in table order.
  for (std::size_t atom = 0; atom < every.spheres.size(); ++atom)
    if (drawn[atom]) shapes.spheres.spheres.push_back(every.spheres[atom]);
  shapes.cylinders = drawnBonds(molecule, style, drawn);
  return shapes;
}

}  // namespace molworld
