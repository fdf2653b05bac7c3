/*
 * Resolves the looks that need more than a plain array read, and checks that image files open.
 */
#include "style/style.h"

#include <fstream>

#include "molecule/element.h"

namespace molworld {

Appearance Style::bondAppearance(int bondKind) const {
  const Rgb& color = bondColors[bondKind];
  for (int kind : {Inferred, HydrogenBond, SaltBridge, Covalent}) {
    const Rgb& other = bondColors[kind];
    // The default bond colours all differ, so a kind takes another kind's image only once their
    // colours are set equal.
    if (bondTextures[kind] != nullptr && other.red == color.red && other.green == color.green &&
        other.blue == color.blue)
      return {color, bondTextures[kind]};
  }
  return {color, nullptr};
}

Appearance Style::otherElementAppearance(int atomicNumber) const {
  std::uint32_t color = elementData(atomicNumber).color;
  return {{colorPart(color, 16), colorPart(color, 8), colorPart(color, 0)}, nullptr};
}

const char* Style::readablePath(const char* path) {
  if (path == nullptr) return nullptr;
  // Opened only as a test; the stream closes on return.
  std::ifstream file(path);
  return file.is_open() ? path : nullptr;
}

}  // namespace molworld
