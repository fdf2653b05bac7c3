/*
 * Turns a molecule and a style into the numbered spheres of a surface, laid out group after group
 * so that each group owns one half-open range of sphere indices. One path scans the atoms by
 * element letter, group by group. The other first gives each atom a radius, has the atoms with a
 * radius painted, gathers them by paint and only then fixes the group order. The ranges depend on
 * that order, so they are written last. The residue test that drops waters and ions serves the
 * second path and is also open to callers.
 */
#include "scene/surface_spheres.h"

#include <algorithm>
#include <numeric>

#include "molecule/element.h"
#include "scene/atom_paint.h"
#include "scene/drawn_element.h"

namespace molworld {
namespace {

constexpr int kNobleGases[] = {2, 10, 18, 36, 54, 86, 118};
constexpr int kHalogens[] = {9, 17, 35, 53, 85, 117};

bool isIonElement(int atomicNumber) {
  auto among = [&](const auto& list) { return std::find(std::begin(list), std::end(list), atomicNumber) != std::end(list); };
  // Hydrogen and numbers below it stop here, before the table lookup. Noble gases are refused
  // whatever their bonding flag says.
  if (atomicNumber <= 1 || among(kNobleGases)) return false;
  return among(kHalogens) || !elementData(atomicNumber).bondsByDistance;
}

// The classic six by their letter, each group by element.
SurfaceSpheres classicSpheres(const Molecule& m, const Style& style) {
  // The groups come ready made and are matched to elements by position, so surfaceGroups must list
  // them in the order of kSurfaceOrder.
  SurfaceSpheres result{surfaceGroups(style), {}};
  for (std::size_t g = 0; g < result.groups.size(); ++g) {
    SurfaceGroup& group = result.groups[g];
    const ClassicElementFacts& element = kClassicElements[kSurfaceOrder[g]];
    // A group without atoms ends where it starts, so no sphere index falls in it.
    group.firstIndex = static_cast<std::int32_t>(result.spheres.size());
    for (std::int32_t i = 0; i < m.atomCount; ++i)
      if (m.atoms[i].element() == element.letter) result.spheres.push_back({i, element.sphereRadius});
    group.endIndex = static_cast<std::int32_t>(result.spheres.size());
  }
  return result;
}

// Which atoms make the surface, and their radii (0: none).
std::vector<float> memberRadii(const Molecule& m, const Style& style, const std::vector<ResidueRow>& residues) {
  // Zero doubles as the mark of an atom outside the surface, so later steps need no separate list.
  std::vector<float> radii(std::size_t(m.atomCount), 0.0f);
  for (std::int32_t i = 0; i < m.atomCount; ++i) {
    DrawnElement drawn = drawnElement(m.atoms[i]);
    if (style.look == Look::Classic)
      radii[std::size_t(i)] = drawn.kind == DrawnKind::Classic ? kClassicElements[drawn.index].sphereRadius : 0.0f;
    else if (drawn.kind != DrawnKind::None)
      radii[std::size_t(i)] = elementData(atomicNumberOf(drawn)).vanDerWaalsRadius;
  }
  // Runs after the radii are set, since it works by putting them back to zero.
  if (style.look == Look::Standard)
    for (const ResidueRow& row : residues)
      if (leftOutOfSurface(m, row))
        for (std::int32_t k = std::max(row.firstAtom, 0); k < std::min(row.endAtom, m.atomCount); ++k)
          radii[std::size_t(k)] = 0.0f;
  return radii;
}

// The place of an element's group: the six in surface order, then the others by atomic number.
int elementRank(const Atom& atom) {
  DrawnElement drawn = drawnElement(atom);
  // Adding the count puts these ranks behind the classic ones: zinc, atomic number 30, gets the
  // count plus 30.
  if (drawn.kind != DrawnKind::Classic) return kClassicElementCount + atomicNumberOf(drawn);
  return static_cast<int>(std::find(std::begin(kSurfaceOrder), std::end(kSurfaceOrder), drawn.index) -
                          std::begin(kSurfaceOrder));
}

SurfaceSpheres paintedSpheres(const Molecule& m, const Style& style) {
  // The standard look needs residue rows under any colour scheme, because waters and ions are
  // found through them.
  std::vector<ResidueRow> residues =
      style.look == Look::Standard ? residueRows(m, schemeOf(style) == ColourScheme::Secondary) : residueRowsFor(m, style);
  std::vector<float> radii = memberRadii(m, style, residues);
  std::vector<bool> members(radii.size());
  for (std::size_t i = 0; i < radii.size(); ++i) members[i] = radii[i] > 0;
  AtomPaint paint = paintAtoms(m, style, residues, members);
  // Groups by paint, made at their first member, which also ranks them.
  std::vector<int> groupOfPaint(paint.paints.size(), -1);
  std::vector<std::int32_t> firstMember;
  std::vector<std::vector<SurfaceSphere>> byGroup;
  for (std::int32_t i = 0; i < m.atomCount; ++i) {
    if (!members[std::size_t(i)]) continue;
    // A reference, so that numbering a new group below also records it for later atoms of the same
    // paint.
    int& group = groupOfPaint[std::size_t(paint.ofAtom[std::size_t(i)])];
    if (group < 0) {
      group = static_cast<int>(firstMember.size());
      firstMember.push_back(i);
      byGroup.emplace_back();
    }
    byGroup[std::size_t(group)].push_back({i, radii[std::size_t(i)]});
  }
  std::vector<std::size_t> order(firstMember.size());
  std::iota(order.begin(), order.end(), 0);
  // Members met as O, N, C form groups 0, 1, 2 and are reordered to 2, 1, 0. Equal ranks keep the
  // order of their first atoms.
  if (schemeOf(style) == ColourScheme::Element)
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return elementRank(m.atoms[firstMember[a]]) < elementRank(m.atoms[firstMember[b]]);
    });
  SurfaceSpheres result;
  for (std::size_t g : order) {
    const Paint& p = paint.paints[std::size_t(paint.ofAtom[std::size_t(firstMember[g])])];
    // Groups of 3 and 2 spheres get the ranges 0 to 3 and 3 to 5, end excluded.
    auto first = static_cast<std::int32_t>(result.spheres.size());
    result.spheres.insert(result.spheres.end(), byGroup[g].begin(), byGroup[g].end());
    result.groups.push_back(
        {p.name, p.appearance, first, static_cast<std::int32_t>(result.spheres.size()), SurfaceGroupState::Unopened});
  }
  return result;
}

}  // namespace

bool leftOutOfSurface(const Molecule& m, const ResidueRow& residue) {
  if (residue.kind == ResidueKind::Water) return true;
  // An empty row must leave here, as the next line reads its first atom.
  if (residue.kind != ResidueKind::Ligand || residue.endAtom <= residue.firstAtom) return false;
  const Atom& first = m.atoms[residue.firstAtom];
  // A single atom passes without a comparison; C1 followed by C2 fails at the second.
  for (std::int32_t k = residue.firstAtom + 1; k < residue.endAtom; ++k)
    if (m.atoms[k].name.view() != first.name.view()) return false;
  return isIonElement(atomicNumberOf(drawnElement(first)));
}

SurfaceSpheres surfaceSpheres(const Molecule& molecule, const Style& style) {
  return classicColouring(style) ? classicSpheres(molecule, style) : paintedSpheres(molecule, style);
}

}  // namespace molworld
