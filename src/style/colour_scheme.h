#pragma once
// Colour schemes that colour by something other than the element: by chain,
// by secondary structure, by B-factor, from the N to the C terminus. Each is a
// plain function of what it colours by; which atom or residue that is, the
// scene decides.
#include <cstdint>
#include <optional>
#include <string_view>

#include "style/style.h"

namespace molworld {

// The scheme a word names ("element", "chain", "secondary" or "ss",
// "bfactor" or "b", "rainbow" or "spectrum"; any case); none for another word.
std::optional<ColourScheme> colourSchemeNamed(std::string_view word);

// The word that names a scheme, as --help and messages show it.
std::string_view colourSchemeName(ColourScheme scheme);

// The colour of the chain of that index (chains numbered 0, 1, ... in the
// order they first appear): green, cyan, pink, yellow, salmon, ..., the
// cycle PyMOL's chain colouring uses, so that pictures of the two compare;
// the cycle repeats past its sixteenth chain.
Rgb chainColour(std::int32_t chainIndex);

// How many chains the cycle colours before it repeats.
constexpr std::int32_t kChainColourCount = 16;

// Secondary structure classes as the schemes tell them apart.
enum class StructureClass : std::uint8_t { Helix, Strand, Other };

// Helix red, strand yellow, everything else green.
Rgb structureColour(StructureClass structure);

// Blue at low, white half-way, red at high, linear in between; values
// outside [low, high] take the nearer end. A range of no width (every
// B-factor the same, or none given) is white throughout.
Rgb bFactorColour(float bFactor, float low, float high);

// Along the rainbow from blue (place 0, the N terminus) through cyan,
// green and yellow to red (place 1, the C terminus); places outside [0, 1]
// take the nearer end.
Rgb rainbowColour(float place);

}  // namespace molworld
