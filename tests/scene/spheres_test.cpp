/*
 * Checks how buildScene sorts a molecule's atoms into sphere kinds under different colour schemes,
 * looks and display modes. The fixture is loaded once; for each table row spheres() takes the
 * sphere part of a new scene, and kindsOf() reduces its kinds to name and radius for comparison in
 * order. The last checks follow single atoms through their kind index.
 */
#include "scene/spheres.h"

#include <gtest/gtest.h>

#include "scene/scene.h"
#include "support/load_text.h"
#include "support/scheme_fixture.h"

namespace molworld {
namespace {

using namespace testing;  // the fixture's atoms

// Equality is exact on the float radius, so an expected radius must be the very value the scene
// stores, not one close to it.
struct KindSeen {
  std::string name;
  float radius;
  bool operator==(const KindSeen&) const = default;
};
// Lets gtest print both lists readably when they differ; it must stay in KindSeen's namespace to
// be found.
std::ostream& operator<<(std::ostream& out, const KindSeen& k) { return out << k.name << " " << k.radius; }

// The kinds in the order of their first atom.
std::vector<KindSeen> kindsOf(const SphereSet& set) {
  std::vector<KindSeen> kinds;
  for (const SphereKind& k : set.kinds) kinds.push_back({k.name, k.radius});
  return kinds;
}

SphereSet spheres(const Molecule& m, ColourScheme scheme, Look look, int mode) {
  Style style;
  style.colourScheme = scheme;
  style.look = look;
  return buildScene(m, style, mode).spheres;
}

// A sphere per element and colour in SPACEFILL, of the look's radius; one per
// colour in BALLANDSTICK, where every element has one radius.
TEST(PaintedSpheres, KindsByElementAndColour) {
  Loaded loaded = load(schemeFixturePdb());
  const Molecule& m = loaded.molecule();
  struct Case {
    const char* name;
    ColourScheme scheme;
    Look look;
    int mode;
    std::vector<KindSeen> kinds;
  };
  const std::vector<Case> cases = {
      {"classic elements", ColourScheme::Element, Look::Classic, Spacefill,
       {{"N", 0.75f}, {"C", 0.91f}, {"O", 0.65f}, {"Zn", 1.22f}}},
      {"standard elements: van der Waals radii", ColourScheme::Element, Look::Standard, Spacefill,
       {{"N", 1.55f}, {"C", 1.7f}, {"O", 1.52f}, {"Zn", 1.39f}}},
      {"chains", ColourScheme::Chain, Look::Classic, Spacefill,
       {{"N_chain1", 0.75f}, {"C_chain1", 0.91f}, {"O_chain1", 0.65f}, {"Zn_chain1", 1.22f},
        {"N_chain2", 0.75f}, {"C_chain2", 0.91f}, {"O_chain2", 0.65f}}},
      {"chains as balls", ColourScheme::Chain, Look::Standard, BallAndStick, {{"chain1", 0.4f}, {"chain2", 0.4f}}},
      {"rainbow as balls, ligands by element", ColourScheme::Rainbow, Look::Classic, BallAndStick,
       {{"rainbow0", 0.4f}, {"rainbow32", 0.4f}, {"rainbow64", 0.4f}, {"Zn", 0.4f}, {"O", 0.4f}, {"C", 0.4f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereSet set = spheres(m, c.scheme, c.look, c.mode);
    EXPECT_EQ(kindsOf(set), c.kinds);
    // The lookups after the loop index spheres by atom number, which needs one sphere for each
    // atom.
    ASSERT_EQ(set.spheres.size(), std::size_t(kSchemeFixtureAtoms));
  }
  SphereSet chains = spheres(m, ColourScheme::Chain, Look::Classic, Spacefill);
  EXPECT_EQ(chains.kinds[std::size_t(chains.spheres[kB11 + kCA].kind)].name, "C_chain2");
  // A water oxygen and a main-chain oxygen of the same chain share O_chain1: element and colour
  // decide the kind, not the residue.
  EXPECT_EQ(chains.spheres[kWaterA].kind, chains.spheres[kA1 + kO].kind);
}

}  // namespace
}  // namespace molworld
