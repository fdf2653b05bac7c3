/*
 * Gives each atom the index of a paint, making a paint when the first atom needs it.
 * Painter::paint ties atoms to their residue rows, then walks the atoms in table order and picks a
 * paint by B-factor or by residue; an answer of -1 falls back to the element's paint. Two maps, by
 * atomic number and by paint name, lead back to paints already made, so atoms with the same key
 * share one entry. The residue table comes from residueRowsFor with the same style and must stay
 * alive during the call.
 */
#include "scene/atom_paint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "molecule/element.h"
#include "scene/drawn_element.h"
#include "secondary/model_residues.h"
#include "secondary/residue_structure.h"
#include "style/colour_scheme.h"

namespace molworld {
namespace {

constexpr const char* kUnknownElement = "unknown";

Rgb cpkColour(int atomicNumber) {
  std::uint32_t color = elementData(atomicNumber).color;
  return {colorPart(color, 16), colorPart(color, 8), colorPart(color, 0)};
}

// The step of a fraction of the way from 0 to 1; NaN counts as 0.
int stepOf(float t) {
  if (!(t > 0)) return 0;
  // With 65 steps, 0.64 gives 0.64 * 64 = 40.96, rounded to step 41.
  return t >= 1 ? kColourSteps - 1 : static_cast<int>(std::lround(t * float(kColourSteps - 1)));
}

float stepFraction(int step) { return float(step) / float(kColourSteps - 1); }

// Starts inverted, so the first value taken sets both ends. If none is taken, high - low is minus
// infinity, which bFactorPaint treats like a range of no width.
struct Range {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
};

Range bFactorRange(const Molecule& m, const std::vector<bool>& counted) {
  Range range;
  for (std::int32_t i = 0; i < m.atomCount; ++i) {
    float b = m.atoms[i].bFactor;
    // One infinite or NaN value would spoil the scale for all atoms. Atoms skipped here are still
    // painted: stepOf clamps those outside the range to its end steps.
    if ((!counted.empty() && !counted[std::size_t(i)]) || !std::isfinite(b)) continue;
    range.low = std::min(range.low, b);
    range.high = std::max(range.high, b);
  }
  return range;
}

StructureClass structureClassOf(const ResidueRow& row) {
  // Ligands and water count as Other whatever their secondary field holds.
  if (row.kind == ResidueKind::Ligand || row.kind == ResidueKind::Water) return StructureClass::Other;
  switch (row.secondary) {
    case SecondaryClass::Helix: return StructureClass::Helix;
    case SecondaryClass::Strand: return StructureClass::Strand;
    case SecondaryClass::Other: break;
  }
  return StructureClass::Other;
}

const char* structureWord(StructureClass structure) {
  switch (structure) {
    case StructureClass::Helix: return "helix";
    case StructureClass::Strand: return "strand";
    case StructureClass::Other: break;
  }
  return "other";
}

// Hands out the paints, each made at its first atom.
class Painter {
 public:
  Painter(const Molecule& molecule, const Style& style) : molecule_(molecule), style_(style) {}

  AtomPaint paint(const std::vector<ResidueRow>& residues, const std::vector<bool>& counted) {
    ColourScheme scheme = schemeOf(style_);
    Range range = scheme == ColourScheme::BFactor ? bFactorRange(molecule_, counted) : Range{};
    // Must come before the loop: it also fills fragmentPlaces_, which residuePaint reads for the
    // rainbow.
    std::vector<const ResidueRow*> rows = rowsByAtom(residues);
    result_.ofAtom.reserve(std::size_t(molecule_.atomCount));
    for (std::int32_t i = 0; i < molecule_.atomCount; ++i) {
      const Atom& atom = molecule_.atoms[i];
      int paint = scheme == ColourScheme::BFactor ? bFactorPaint(atom, range) : residuePaint(scheme, rows[std::size_t(i)]);
      result_.ofAtom.push_back(paint >= 0 ? paint : elementPaint(atom));
    }
    // Moves the result out, so a Painter serves for one call only.
    return std::move(result_);
  }

 private:
  // Each atom's residue; none for an atom outside every residue. A fragment
  // (a chain's last residue modelled as its N alone) is placed where the
  // polymer residue before it in its chain is.
  std::vector<const ResidueRow*> rowsByAtom(const std::vector<ResidueRow>& residues) {
    std::vector<const ResidueRow*> rows(std::size_t(molecule_.atomCount), nullptr);
    const ResidueRow* lastPolymer = nullptr;
    for (const ResidueRow& row : residues) {
      if (polymer(row)) lastPolymer = &row;
      // lastPolymer is carried over from chain to chain, so the chain is compared; a fragment with
      // no polymer residue before it in its chain gets no place and later takes its element's
      // colour.
      if (row.kind == ResidueKind::Fragment && lastPolymer != nullptr && lastPolymer->chain == row.chain)
        fragmentPlaces_[&row] = lastPolymer->place;
      // The row's atom range is clamped to the table. Where rows overlap, the later one wins.
      for (std::int32_t k = std::max(row.firstAtom, 0); k < std::min(row.endAtom, molecule_.atomCount); ++k)
        rows[std::size_t(k)] = &row;
    }
    return rows;
  }

  static bool polymer(const ResidueRow& row) {
    return row.kind == ResidueKind::AminoAcid || row.kind == ResidueKind::Nucleotide;
  }

  // The paint by the atom's residue; -1 where the atom takes its element's.
  int residuePaint(ColourScheme scheme, const ResidueRow* row) {
    if (row == nullptr) return -1;
    switch (scheme) {
      case ColourScheme::Chain: return chainPaint(row->chain);
      case ColourScheme::Secondary: return structurePaint(structureClassOf(*row));
      case ColourScheme::Rainbow: {
        if (polymer(*row)) return rainbowPaint(row->place);
        auto fragment = fragmentPlaces_.find(row);
        return fragment != fragmentPlaces_.end() ? rainbowPaint(fragment->second) : -1;
      }
      case ColourScheme::Element:
      case ColourScheme::BFactor: break;
    }
    return -1;
  }

  int elementPaint(const Atom& atom) {
    DrawnElement drawn = drawnElement(atom);
    int number = atomicNumberOf(drawn);
    // The 0 is a placeholder until add returns the real index. The iterator stays valid meanwhile,
    // as add changes only the paint list, not this map.
    auto [found, made] = elementPaints_.try_emplace(number, 0);
    if (!made) return found->second;
    Appearance appearance{cpkColour(number), nullptr};
    if (drawn.kind == DrawnKind::Classic) {
      appearance = style_.elementAppearance(drawn.index);
      // Only the colour is replaced; the rest of the style's appearance, its image included, is
      // kept.
      if (style_.look == Look::Standard) appearance.color = cpkColour(number);
    }
    std::string name = number == 0 ? kUnknownElement : std::string(elementData(number).symbol);
    found->second = add(std::move(name), appearance, true);
    return found->second;
  }

  int chainPaint(std::int32_t chain) {
    // Chain numbers wrap round: chain kChainColourCount is named chain1 again and shares chain 0's
    // paint. A negative number counts as chain 0, since % would leave it negative.
    std::int32_t cycle = chain < 0 ? 0 : chain % kChainColourCount;
    return schemePaint("chain" + std::to_string(cycle + 1), chainColour(cycle));
  }

  int structurePaint(StructureClass structure) { return schemePaint(structureWord(structure), structureColour(structure)); }

  // A range of no width is white throughout: the middle step.
  int bFactorPaint(const Atom& atom, const Range& range) {
    float width = range.high - range.low;
    // For a range of 10 to 50, a B-factor of 35.6 is 25.6 / 40 = 0.64 of the way: step 41, named
    // bfactor41. Without a positive width the step is 65 / 2 = 32, exactly half way.
    int step = width > 0 ? stepOf((atom.bFactor - range.low) / width) : kColourSteps / 2;
    // The colour is taken from the rounded step, not the atom's own value, because all atoms of
    // the step share the paint stored under this name.
    return schemePaint("bfactor" + std::to_string(step), bFactorColour(stepFraction(step), 0, 1));
  }

  int rainbowPaint(float place) {
    int step = stepOf(place);
    return schemePaint("rainbow" + std::to_string(step), rainbowColour(stepFraction(step)));
  }

  // The name alone is the key, and the colour of the first call is kept. A name must therefore
  // stand for one colour within a world.
  int schemePaint(const std::string& name, const Rgb& color) {
    auto [found, made] = schemePaints_.try_emplace(name, 0);
    if (made) found->second = add(name, {color, nullptr}, false);
    return found->second;
  }

  int add(std::string name, const Appearance& appearance, bool ofElement) {
    result_.paints.push_back({std::move(name), appearance, ofElement});
    return static_cast<int>(result_.paints.size() - 1);
  }

  const Molecule& molecule_;
  const Style& style_;
  AtomPaint result_;
  std::unordered_map<int, int> elementPaints_;  // atomic number: paint
  std::unordered_map<std::string, int> schemePaints_;
  // Keyed by the address of a row in the caller's table, so the table must not be changed or moved
  // while painting.
  std::unordered_map<const ResidueRow*, float> fragmentPlaces_;
};

}  // namespace

ColourScheme schemeOf(const Style& style) { return style.colourScheme.value_or(ColourScheme::Element); }

bool classicColouring(const Style& style) {
  return schemeOf(style) == ColourScheme::Element && style.look == Look::Classic;
}

std::vector<ResidueRow> residueRows(const Molecule& molecule, bool withStructure) {
  ModelResidues model = modelResidues(molecule);
  // Without structure there is still one default entry per residue, so that the list matches the
  // model's residues in length.
  std::vector<ResidueStructure> structure =
      withStructure ? residueStructure(molecule, model) : std::vector<ResidueStructure>(model.residues.size());
  return residueTable(molecule, model, structure);
}

std::vector<ResidueRow> residueRowsFor(const Molecule& molecule, const Style& style) {
  ColourScheme scheme = schemeOf(style);
  // With an empty table each atom's row is null: residuePaint answers -1, which gives element
  // colouring, and B-factor colouring does not read the rows.
  if (scheme == ColourScheme::Element || scheme == ColourScheme::BFactor) return {};
  return residueRows(molecule, scheme == ColourScheme::Secondary);
}

AtomPaint paintAtoms(const Molecule& molecule, const Style& style, const std::vector<ResidueRow>& residues,
                     const std::vector<bool>& counted) {
  return Painter(molecule, style).paint(residues, counted);
}

}  // namespace molworld
