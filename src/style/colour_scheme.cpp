/*
 * Turns scheme words into schemes and back through one table, and computes the colours of the
 * schemes other than by element. The colour functions keep no state and depend on their arguments
 * and the constants here alone. Out-of-range input is brought to a defined colour before it is
 * used as an index or a mixing weight.
 */
#include "style/colour_scheme.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace molworld {
namespace {

struct SchemeWord {
  std::string_view word;
  ColourScheme scheme;
};

// The first word of each scheme is its name.
constexpr std::array<SchemeWord, 8> kSchemeWords = {{
    {"element", ColourScheme::Element},
    {"chain", ColourScheme::Chain},
    {"secondary", ColourScheme::Secondary},
    {"ss", ColourScheme::Secondary},
    {"bfactor", ColourScheme::BFactor},
    {"b", ColourScheme::BFactor},
    {"rainbow", ColourScheme::Rainbow},
    {"spectrum", ColourScheme::Rainbow},
}};

// PyMOL's cycle of chain colours (its util.cbc), read off PyMOL 2.5.
constexpr std::array<Rgb, kChainColourCount> kChainColours = {{
    {0.2f, 1.0f, 0.2f},   {0.0f, 1.0f, 1.0f},   {1.0f, 0.2f, 0.8f},     {1.0f, 1.0f, 0.0f},
    {1.0f, 0.6f, 0.6f},   {0.9f, 0.9f, 0.9f},   {0.5f, 0.5f, 1.0f},     {1.0f, 0.5f, 0.0f},
    {0.5f, 1.0f, 0.5f},   {0.1f, 0.6f, 0.6f},   {1.0f, 0.0f, 0.5f},     {1.0f, 0.87f, 0.37f},
    {0.55f, 0.25f, 0.6f}, {0.707f, 0.707f, 0.707f}, {0.0f, 0.5f, 1.0f}, {0.77f, 0.7f, 0.0f},
}};

constexpr Rgb kHelixColour{1.0f, 0.0f, 0.0f};
constexpr Rgb kStrandColour{1.0f, 1.0f, 0.0f};
constexpr Rgb kOtherColour{0.0f, 1.0f, 0.0f};

// The stops of the B-factor scale, at t = 0, 0.5 and 1.
constexpr Rgb kLowColour{0.0f, 0.0f, 1.0f};
constexpr Rgb kMiddleColour{1.0f, 1.0f, 1.0f};
constexpr Rgb kHighColour{1.0f, 0.0f, 0.0f};

bool sameWord(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads b for the whole length of a. The casts
  // matter as well: tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

// t in [0, 1]; NaN counts as 0.
float clampUnit(float t) { return t > 0 ? std::min(t, 1.0f) : 0.0f; }

}  // namespace

std::optional<ColourScheme> colourSchemeNamed(std::string_view word) {
  for (const SchemeWord& entry : kSchemeWords)
    if (sameWord(entry.word, word)) return entry.scheme;
  return std::nullopt;
}

std::string_view colourSchemeName(ColourScheme scheme) {
  // Table order matters here: Secondary yields "secondary" because that entry stands before "ss".
  for (const SchemeWord& entry : kSchemeWords)
    if (entry.scheme == scheme) return entry.word;
  return {};
}

Rgb chainColour(std::int32_t chainIndex) {
  std::size_t n = kChainColours.size();
  // Negative indexes are caught before the cast, which would wrap them to huge values. Index 17
  // gives 17 % 16 = 1, the second colour.
  std::size_t i = chainIndex < 0 ? 0 : std::size_t(chainIndex) % n;
  return kChainColours[i];
}

Rgb structureColour(StructureClass structure) {
  switch (structure) {
    case StructureClass::Helix: return kHelixColour;
    case StructureClass::Strand: return kStrandColour;
    case StructureClass::Other: break;
  }
  return kOtherColour;
}

Rgb bFactorColour(float bFactor, float low, float high) {
  // Written as a negation so that a NaN bound also ends here, along with the zero width that would
  // divide by zero.
  if (!(high > low)) return kMiddleColour;
  float t = clampUnit((bFactor - low) / (high - low));
  // Each half of the range is stretched to its own 0 to 1. With low 10 and high 50, a B-factor of
  // 20 gives t = 0.25, so the mix is half blue, half white.
  return t < 0.5f ? mix(kLowColour, kMiddleColour, t * 2) : mix(kMiddleColour, kHighColour, t * 2 - 1);
}

// Hue from 240 degrees (blue) down to 0 (red) at full saturation and value.
Rgb rainbowColour(float place) {
  // Place 0.375 gives hue 2.5: case 2 with f = 0.5, a green leaning to cyan.
  float hue = (1 - clampUnit(place)) * 4;  // in sixths of the circle: 4 blue, 0 red
  float f = hue - std::floor(hue);
  switch (static_cast<int>(hue)) {
    case 0: return {1.0f, f, 0.0f};         // red to yellow
    case 1: return {1.0f - f, 1.0f, 0.0f};  // yellow to green
    case 2: return {0.0f, 1.0f, f};         // green to cyan
    case 3: return {0.0f, 1.0f - f, 1.0f};  // cyan to blue
    // Reached when hue is exactly 4, at place 0 or below.
    default: return {0.0f, 0.0f, 1.0f};
  }
}

}  // namespace molworld
