/*
 * Checks how Style::bondAppearance chooses the texture and colour of a bond kind. Each case takes
 * a fresh Style, sets one bond colour and all four textures, and asks for one kind; kinds that
 * share a colour can then share a texture.
 */
#include "style/style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace molworld {
namespace {

// The image of the first bond kind (Inferred, HydrogenBond, SaltBridge,
// Covalent) whose colour is exactly the kind's own and whose image is set.
TEST(Style, BondTextureByColour) {
  struct Case {
    const char* name;
    int changed;  // the kind whose colour is changed
    Rgb color;
    std::array<const char*, 4> textures;  // nbond, cbond, hbond, sbond
    int kind;
    const char* expected;
  };
  const Rgb defaults[4] = {{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f}};
  const char* hb = "textures/hbond.png";
  const char* nb = "textures/nbond.png";
  const char* sb = "textures/sbond.png";
  // Giving one kind another's colour makes the two share, and the search order then decides: the
  // covalent bond with the colour at index 3 gets sb although an image is set in the cbond slot.
  const std::vector<Case> cases = {
      {"hydrogen bond, its texture set", 0, defaults[0], {nullptr, nullptr, hb, nullptr}, HydrogenBond, hb},
      {"inferred, only the hydrogen texture set", 0, defaults[0], {nullptr, nullptr, hb, nullptr}, Inferred,
       nullptr},
      {"shared colour, first kind untextured", HydrogenBond, defaults[0], {nullptr, nullptr, hb, nullptr},
       Inferred, hb},
      {"shared colour, inferred comes first", HydrogenBond, defaults[0], {nb, nullptr, hb, nullptr},
       HydrogenBond, nb},
      {"covalent comes after the salt bridge", Covalent, defaults[3], {nullptr, "textures/cbond.png", nullptr, sb},
       Covalent, sb},
      {"a colour of its own keeps its own texture", Covalent, Rgb{0.4f, 0.4f, 0.41f}, {nb, nb, nb, nb},
       Covalent, nb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Style style;
    style.bondColors[c.changed] = c.color;
    std::copy(c.textures.begin(), c.textures.end(), style.bondTextures);
    Appearance look = style.bondAppearance(c.kind);
    // Comparing the pointers would test addresses, not text, and a std::string cannot be made from
    // null, so null is spelled "none".
    EXPECT_EQ(look.texture == nullptr ? std::string("none") : look.texture,
              c.expected == nullptr ? std::string("none") : c.expected);
    // The colour stays that of the kind asked for, even when the texture is found through another.
    EXPECT_EQ(look.color.red, style.bondColors[c.kind].red);
    EXPECT_EQ(look.color.blue, style.bondColors[c.kind].blue);
  }
}

}  // namespace
}  // namespace molworld
