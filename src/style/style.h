#pragma once
// How a world looks: the colour or image of each element and bond kind,
// and the background. Every writer reads it; none changes it.
#include <cstdint>
#include <optional>

#include "molecule/atom.h"
#include "molecule/classic_elements.h"

namespace molworld {

struct Rgb {
  float red, green, blue;
};

// The look of a shape: its image when one is set, else its colour.
struct Appearance {
  Rgb color;
  const char* texture = nullptr;  // image path, or none
};

constexpr int kDrawnBondKinds = SaltBridge + 1;

// The classic look is the one molworld has always drawn; the standard look is
// the field's: Jmol's colours for every element, van der Waals radii, and a
// surface of the molecule without its waters and ions.
enum class Look : std::uint8_t { Classic, Standard };

// What a world is coloured by besides the element: its chain, its secondary
// structure, its B-factor, its place from the N to the C terminus
// (style/colour_scheme.h has the colours of each).
enum class ColourScheme : std::uint8_t { Element, Chain, Secondary, BFactor, Rainbow };

class Style {
 public:
  // The element's colour and image.
  Appearance elementAppearance(int classicElement) const {
    return {elementColors[classicElement], elementTextures[classicElement]};
  }
  // An element outside the six (by atomic number): its Jmol CPK colour,
  // with no image.
  Appearance otherElementAppearance(int atomicNumber) const;
  // A bond kind's colour, and the image of the first kind, in the order
  // Inferred, HydrogenBond, SaltBridge, Covalent, whose colour is exactly
  // that colour and whose image is set; none when no kind matches.
  Appearance bondAppearance(int bondKind) const;

  void enableBackground() { backgroundEnabled = 1; }
  void disableBackground() { backgroundEnabled = 0; }

  // Image paths are kept only when the file can be opened for reading; the
  // path itself is stored (not copied) and must outlive the Style.
  const char* setCarbonTexture(const char* path) { return elementTextures[Carbon] = readablePath(path); }
  const char* setNitrogenTexture(const char* path) { return elementTextures[Nitrogen] = readablePath(path); }
  const char* setOxygenTexture(const char* path) { return elementTextures[Oxygen] = readablePath(path); }
  const char* setHydrogenTexture(const char* path) { return elementTextures[Hydrogen] = readablePath(path); }
  const char* setPhosphateTexture(const char* path) { return elementTextures[Phosphorus] = readablePath(path); }
  const char* setSulfurTexture(const char* path) { return elementTextures[Sulfur] = readablePath(path); }
  const char* setNbondTexture(const char* path) { return bondTextures[Inferred] = readablePath(path); }
  const char* setCbondTexture(const char* path) { return bondTextures[Covalent] = readablePath(path); }
  const char* setHbondTexture(const char* path) { return bondTextures[HydrogenBond] = readablePath(path); }
  const char* setSbondTexture(const char* path) { return bondTextures[SaltBridge] = readablePath(path); }
  const char* setTopUrl(const char* path) { return topUrl = readablePath(path); }
  const char* setBottomUrl(const char* path) { return bottomUrl = readablePath(path); }
  const char* setFrontUrl(const char* path) { return frontUrl = readablePath(path); }
  const char* setBackUrl(const char* path) { return backUrl = readablePath(path); }
  const char* setRightUrl(const char* path) { return rightUrl = readablePath(path); }
  const char* setLeftUrl(const char* path) { return leftUrl = readablePath(path); }

  // path when a file of that name can be opened for reading, else none.
  static const char* readablePath(const char* path);

  // By ClassicElement: C, N, O, H, P, S.
  Rgb elementColors[kClassicElementCount] = {{0.3f, 0.3f, 0.3f}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.1f},
                                             {1.0f, 1.0f, 1.0f}, {0.1f, 0.1f, 0.9f}, {0.8f, 0.8f, 0.1f}};
  const char* elementTextures[kClassicElementCount] = {};
  // By BondKind, Inferred to SaltBridge.
  Rgb bondColors[kDrawnBondKinds] = {{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f}};
  const char* bondTextures[kDrawnBondKinds] = {};
  // What the world is coloured by (--color); none: each display mode's own,
  // by element, and CARTOON by chain.
  std::optional<ColourScheme> colourScheme;
  Look look = Look::Classic;
  // The background is drawn only when this is 1.
  std::int32_t backgroundEnabled = 0;
  // A mid-tone blue-grey sky that lightens towards the horizon and a ground
  // that darkens away from it, seamless at the horizon: calm, and every
  // element colour, dark grey carbon and white hydrogen alike, reads on it.
  Rgb skyColor[6] = {{0.30f, 0.36f, 0.46f}, {0.36f, 0.42f, 0.52f}, {0.43f, 0.49f, 0.58f},
                     {0.50f, 0.56f, 0.64f}, {0.56f, 0.61f, 0.69f}, {0.62f, 0.67f, 0.74f}};
  float skyAngle[5] = {0.35f, 0.70f, 1.05f, 1.35f, 1.57f};
  Rgb groundColor[3] = {{0.36f, 0.40f, 0.46f}, {0.50f, 0.55f, 0.62f}, {0.62f, 0.67f, 0.74f}};
  float groundAngle[2] = {1.2f, 1.57f};
  const char* topUrl = nullptr;
  const char* bottomUrl = nullptr;
  const char* frontUrl = nullptr;
  const char* backUrl = nullptr;
  const char* rightUrl = nullptr;
  const char* leftUrl = nullptr;
};

}  // namespace molworld
