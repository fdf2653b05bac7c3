#include "scene/cartoon_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "scene/camera.h"
#include "style/colour_scheme.h"
#include "support/load_text.h"
#include "support/residue_fixtures.h"

namespace molworld {
namespace {

using testing::PdbFixture;

// Two chains (A: six residues, the third a serine whose OG carries a
// ligand; B: four residues the file calls a helix), then a ligand of two
// atoms bonded by distance to that OG, a zinc ion and two waters far off.
// Residue keys: A 0-5, B 6-9, the ligand 10, zinc 11, the waters 12 and 13.
std::string twoChainsWithLigands(bool withWaters) {
  PdbFixture f;
  f.record(testing::helixRecord('B', 1, ' ', 4, ' '));
  for (int i = 0; i < 6; ++i) {
    f.residue(i == 2 ? "SER" : "ALA", 'A', i + 1).mainChain(i, 10.0 * (i + 1));
    if (i == 2) f.atom(" CB ", 8.8, 2.3, 0, " C").atom(" OG ", 8.8, 3.7, 0.3, " O");
  }
  for (int i = 0; i < 4; ++i) f.residue("ALA", 'B', i + 1).mainChain(10 + i, 70.0 + 10 * i);
  f.residue("LIG", 'A', 101, ' ', true).atom(" C1 ", 8.8, 5.1, 0.6, " C").atom(" O2 ", 8.8, 6.3, 1.3, " O");
  f.residue("ZN", 'A', 102, ' ', true).atom("ZN  ", 20, 10, 0, "ZN");
  if (withWaters)
    f.residue("HOH", 'A', 201, ' ', true)
        .atom(" O  ", 100, 100, 100, " O")
        .residue("HOH", 'A', 202, ' ', true)
        .atom(" O  ", -80, 0, 50, " O");
  return f.record("END").text();
}

using Centre = std::tuple<double, double, double>;

std::set<Centre> sphereCentres(const Scene& scene) {
  std::set<Centre> centres;
  for (const PlacedSphere& s : scene.spheres.spheres) centres.insert({s.centre.x, s.centre.y, s.centre.z});
  return centres;
}

bool sameColour(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST(CartoonScene, DrawsTheChainsAndBesideThemTheLigandItsLinkAndTheMetalButNoWater) {
  testing::Loaded loaded = testing::load(twoChainsWithLigands(true));
  ASSERT_EQ(loaded.status, 0);
  const Scene scene = cartoonScene(loaded.molecule(), Style{});
  ASSERT_FALSE(scene.cartoon.empty());
  for (std::int32_t key : scene.cartoon.mesh.keys) ASSERT_TRUE(key >= 0 && key <= 9) << key;
  // The ligand, the serine's side chain from OG to CA (its link into the
  // cartoon) and the zinc; neither water, nor any other atom of the chains.
  const std::set<Centre> expected = {{8.8f, 0.8f, 0}, {8.8f, 2.3f, 0}, {8.8f, 3.7f, 0.3f},
                                     {8.8f, 5.1f, 0.6f}, {8.8f, 6.3f, 1.3f}, {20, 10, 0}};
  EXPECT_EQ(sphereCentres(scene), expected);
  // CA-CB, CB-OG, OG-C1, C1-O2.
  ASSERT_EQ(scene.cylinders.cylinders.size(), 4u);
  for (const PlacedCylinder& c : scene.cylinders.cylinders) EXPECT_NEAR(c.height, 1.45, 0.1);
  for (const PlacedSphere& s : scene.spheres.spheres) EXPECT_EQ(scene.spheres.kinds[s.kind].radius, kBallRadius);
  // The camera sees what is drawn: the waters far off do not move it.
  testing::Loaded dry = testing::load(twoChainsWithLigands(false));
  const Camera without = cartoonScene(dry.molecule(), Style{}).camera;
  EXPECT_EQ(std::tie(scene.camera.position.x, scene.camera.position.y, scene.camera.position.z),
            std::tie(without.position.x, without.position.y, without.position.z));
  EXPECT_NE(scene.camera.position.z, viewpointCamera(loaded.molecule()).position.z);
}

TEST(CartoonScene, ColoursEachResidueByTheSchemeAndTheAtomsBesideByElement) {
  testing::Loaded loaded = testing::load(twoChainsWithLigands(true));
  ASSERT_EQ(loaded.status, 0);
  const Rgb green{0.2f, 1, 0.2f}, cyan{0, 1, 1}, red{1, 0, 0}, blue{0, 0, 1}, other{0, 1, 0}, grey{0.3f, 0.3f, 0.3f};
  struct Case {
    std::optional<ColourScheme> scheme;
    // The colours of the first and last residue of chain A, then of chain B.
    Rgb firstA, lastA, firstB, lastB;
  };
  const Case cases[] = {
      {std::nullopt, green, green, cyan, cyan},
      {ColourScheme::Chain, green, green, cyan, cyan},
      // Chain B is a helix by its HELIX record; A, a lone strand, has no partner.
      {ColourScheme::Secondary, other, other, red, red},
      // Over the traced residues' B-factors, 10 (A's first) to 100 (B's last).
      {ColourScheme::BFactor, blue, bFactorColour(60, 10, 100), bFactorColour(70, 10, 100), red},
      {ColourScheme::Rainbow, blue, red, blue, red},
      // The guide atom, CA, is carbon.
      {ColourScheme::Element, grey, grey, grey, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme ? std::string(colourSchemeName(*c.scheme)) : std::string("no scheme"));
    Style style;
    style.colourScheme = c.scheme;
    const Scene scene = cartoonScene(loaded.molecule(), style);
    const Rgb* expected[10] = {&c.firstA, nullptr, nullptr, nullptr, nullptr, &c.lastA, &c.firstB, nullptr, nullptr,
                               &c.lastB};
    std::set<std::int32_t> seen;
    for (std::size_t v = 0; v < scene.cartoon.mesh.positions.size(); ++v) {
      std::int32_t key = scene.cartoon.mesh.keys[v];
      if (!expected[key]) continue;
      seen.insert(key);
      ASSERT_TRUE(sameColour(scene.cartoon.vertexColour(v), *expected[key])) << "residue key " << key;
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{0, 5, 6, 9}));
    for (const PlacedSphere& s : scene.spheres.spheres) {
      const SphereKind& kind = scene.spheres.kinds[s.kind];
      Rgb element = kind.name == "C"   ? style.elementColors[Carbon]
                    : kind.name == "O" ? style.elementColors[Oxygen]
                                       : style.otherElementAppearance(30).color;
      EXPECT_TRUE(sameColour(kind.appearance.color, element)) << kind.name;
    }
  }
}

TEST(CartoonScene, WithoutAPolymerTheAtomsBesideAreAllThereIs) {
  testing::Loaded loaded = testing::load(PdbFixture()
                                             .residue("HEM", 'A', 1, ' ', true)
                                             .atom("FE  ", 0, 0, 0, "FE")
                                             .atom(" NA ", 2.0, 0, 0, " N")
                                             .atom(" C1A", 2.8, 1.1, 0, " C")
                                             .record("CONECT    1    2")
                                             .text());
  ASSERT_EQ(loaded.status, 0);
  const Scene scene = cartoonScene(loaded.molecule(), Style{});
  EXPECT_TRUE(scene.cartoon.empty());
  EXPECT_EQ(scene.spheres.spheres.size(), 3u);
  // Fe-N from CONECT, N-C1A by distance.
  EXPECT_EQ(scene.cylinders.cylinders.size(), 2u);
}

}  // namespace
}  // namespace molworld
