/*
 * Gives each residue row of a trace one colour by the scheme, at the same index as the row,
 * including rows without a guide atom. The B-factor range is found first, from the traced rows
 * alone, and each row is then coloured on its own.
 */
#include "scene/cartoon_colours.h"

#include <algorithm>
#include <limits>

#include "scene/drawn_element.h"
#include "style/colour_scheme.h"

namespace molworld {
namespace {

StructureClass structureOf(SecondaryClass secondary) {
  switch (secondary) {
    case SecondaryClass::Helix: return StructureClass::Helix;
    case SecondaryClass::Strand: return StructureClass::Strand;
    case SecondaryClass::Other: break;
  }
  return StructureClass::Other;
}

Rgb elementColour(const Atom& atom, const Style& style) {
  DrawnElement drawn = drawnElement(atom);
  switch (drawn.kind) {
    case DrawnKind::Classic: return style.elementAppearance(drawn.index).color;
    case DrawnKind::Other: return style.otherElementAppearance(drawn.index).color;
    case DrawnKind::None: break;
  }
  // An atom of no drawn element takes carbon's colour, as a row without a guide does in
  // residueColours.
  return style.elementAppearance(Carbon).color;
}

// The lowest and highest B-factor of the traced residues; 0, 0 for none.
std::pair<float, float> tracedRange(const cartoon::MoleculeTrace& trace) {
  // Starts inverted, so low stays above high when no residue is traced and the return below can
  // tell.
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (std::size_t row = 0; row < trace.residues.size(); ++row) {
    // Untraced rows do not stretch the scale, though they are coloured on it as well.
    if (trace.guides[row] == kNoAtom) continue;
    low = std::min(low, trace.residues[row].bFactor);
    high = std::max(high, trace.residues[row].bFactor);
  }
  return low <= high ? std::pair{low, high} : std::pair{0.0f, 0.0f};
}

}  // namespace

std::vector<Rgb> residueColours(const cartoon::MoleculeTrace& trace, const Molecule& molecule, const Style& style,
                                ColourScheme scheme) {
  std::vector<Rgb> colours;
  colours.reserve(trace.residues.size());
  auto [low, high] = tracedRange(trace);
  for (std::size_t row = 0; row < trace.residues.size(); ++row) {
    const ResidueRow& r = trace.residues[row];
    switch (scheme) {
      case ColourScheme::Chain: colours.push_back(chainColour(r.chain)); break;
      case ColourScheme::Secondary: colours.push_back(structureColour(structureOf(r.secondary))); break;
      // Uses the exact value, not one of the steps that paintAtoms rounds to.
      case ColourScheme::BFactor: colours.push_back(bFactorColour(r.bFactor, low, high)); break;
      case ColourScheme::Rainbow: colours.push_back(rainbowColour(r.place)); break;
      case ColourScheme::Element: {
        // The guide atom stands for the whole residue here; its other atoms have no say in the
        // colour.
        std::int32_t guide = trace.guides[row];
        colours.push_back(guide == kNoAtom ? style.elementAppearance(Carbon).color
                                           : elementColour(molecule.atoms[guide], style));
        break;
      }
    }
  }
  return colours;
}

}  // namespace molworld
