// The BALLANDSTICK world as the VRML writer gives it: spheres, then one
// cylinder per bond of the scene's walk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"
#include "vrml/spheres.h"
#include "vrml/world.h"

namespace molworld {
namespace {

using testing::placeAtoms;

// Each bond Transform (the ones with a rotation) as "centre | shape", the
// shape being its diffuse colour, its texture url or "USE".
std::vector<std::string> bondSummaries(const std::string& world) {
  // An atom at the origin bound to one at (1.5, 0, 0) gives "0.750000 0.000000 0.000000 | " and
  // then the look. The bonds keep their order in the text, so a comparison of the lists checks the
  // order too.
  std::vector<std::string> bonds;
  for (std::size_t at = world.find("Transform {\n"); at != std::string::npos;) {
    std::size_t next = world.find("Transform {\n", at + 1);
    // A node is taken to reach up to the next Transform or the end of the text, so braces need not
    // be matched.
    std::string node = world.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    // Spheres are Transforms as well but have no rotation, which is what tells them from bonds
    // here.
    if (node.find("\trotation\t") == std::string::npos) continue;
    // Gives the rest of the line after key, or an empty string if the node does not have it.
    auto after = [&node](const std::string& key) {
      std::size_t from = node.find(key);
      if (from == std::string::npos) return std::string();
      from += key.size();
      return node.substr(from, node.find('\n', from) - from);
    };
    // A reused bond is tested for first, and a url comes before the colour, so a textured bond is
    // reported by its texture.
    std::string shape = node.find("USE BOND") != std::string::npos ? "USE"
                        : node.find("url") != std::string::npos ? after("url ")
                                                                 : after("diffuseColor ");
    bonds.push_back(after("translation\t") + " | " + shape);
  }
  return bonds;
}

class BallAndStickTest : public ::testing::Test {
 protected:
  // Atom i at (i, i * i, 0): every pair has its own midpoint and length.
  void placeRow(int count) {
    placeAtoms(*converter.molecule, {});
    converter.molecule->atoms = std::make_unique<Atom[]>(count);
    converter.molecule->atomCount = count;
    for (int i = 0; i < count; ++i) {
      Atom& atom = converter.molecule->atoms[i];
      atom.letter = 'C';
      atom.x = static_cast<float>(i);
      atom.y = static_cast<float>(i * i);
    }
  }
  void setSlots(int atom, int group, std::initializer_list<std::int32_t> values) {
    std::copy(values.begin(), values.end(), converter.molecule->atoms[atom].bonds[group]);
  }
  std::string body() { return testing::worldBody(converter, BallAndStick); }
  std::ostringstream console;
  Converter converter{nullptr, console};
};

// By atom, then group, then slot; a slot not above 0 ends its group, one that
// names no atom is passed over, and the spare group is never drawn.
TEST_F(BallAndStickTest, BondsInSlotOrder) {
  // Thirteen atoms make 12 the last valid index. Of Inferred, 7 and 12 are drawn and -1 hides the
  // 5; in Covalent the leading 0 hides the 5. Of HydrogenBond, 13 and 99 name no atom, 3 is drawn
  // and -7 hides the 4. Atom 2 with atom 6 gives the midpoint (4, (4 + 36) / 2) = (4, 20).
  placeRow(13);
  setSlots(0, Inferred, {7, 12, -1, 5});
  setSlots(0, Covalent, {0, 5});
  setSlots(0, HydrogenBond, {13, 3, 99, -7, 4});
  setSlots(0, SaltBridge, {-1, 4});
  setSlots(0, Spare, {1, 2});
  setSlots(2, SaltBridge, {6});
  setSlots(11, Spare, {12});
  EXPECT_EQ(bondSummaries(body()), (std::vector<std::string>{
                                       "3.500000 24.500000 0.000000 | 0.400000 0.400000 0.400000",
                                       "6.000000 72.000000 0.000000 | 0.400000 0.400000 0.400000",
                                       "1.500000 4.500000 0.000000 | 0.600000 0.600000 0.600000",
                                       "4.000000 20.000000 0.000000 | 0.700000 0.700000 0.700000",
                                   }));
}

TEST_F(BallAndStickTest, SmallSpheresFirst) {
  placeRow(3);
  converter.molecule->atoms[1].letter = 'S';
  setSlots(0, Inferred, {1, 2});
  std::string world = body();
  StringSink spheres;
  writeAtomSpheres(spheres, atomSpheres(*converter.molecule, converter.style, SphereRadius{0.4f}));
  ASSERT_EQ(world.substr(0, spheres.text().size()), spheres.text());
  EXPECT_EQ(world.substr(spheres.text().size(), 12), "Transform {\n");
  EXPECT_EQ(bondSummaries(world).size(), 2u);
}

TEST_F(BallAndStickTest, NoBondsOnlySpheresEmptyTableNothing) {
  // No atoms have been placed yet, so not even a sphere is written. With two atoms and empty slots
  // there are spheres but no bonds.
  EXPECT_EQ(body(), "");
  placeRow(2);
  EXPECT_EQ(body().find("rotation"), std::string::npos);
}

// A hydrogen bond written in full carries its texture; one that reuses the
// shape of an inferred bond looks like that bond.
TEST_F(BallAndStickTest, HydrogenBondTexture) {
  converter.style.bondTextures[HydrogenBond] = "textures/hbond.png";
  placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'O', 1.5f, 0, 0}, {'N', 0, 1.6f, 0}, {'H', 0, 0, 4}});
  setSlots(0, Inferred, {1});
  setSlots(0, HydrogenBond, {2, 3});
  EXPECT_EQ(bondSummaries(body()), (std::vector<std::string>{
                                       "0.750000 0.000000 0.000000 | 0.400000 0.400000 0.400000",
                                       "0.000000 0.800000 0.000000 | USE",
                                       "0.000000 0.000000 2.000000 | \"textures/hbond.png\"",
                                   }));
}

TEST_F(BallAndStickTest, EachDocumentDefinesItsFirstBond) {
  placeRow(3);
  setSlots(0, Inferred, {1, 2});
  std::string first = body();
  // A second document must define its bond again. Were the definition remembered from the first,
  // this text would begin with a USE of a name that its own file does not define.
  EXPECT_EQ(body(), first);
  EXPECT_NE(first.find("DEF BOND"), std::string::npos);
}

// A hand-made molecule with every bond kind, with and without textures,
// through a real VRML parser.
TEST_F(BallAndStickTest, HandMadeWorldsParse) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::TempDir dir;
  mkdir((dir / "textures").c_str(), 0755);
  testing::writeFile(dir / "textures" / "carbon.png", testing::tinyPng());
  testing::writeFile(dir / "textures" / "hbond.png", testing::tinyPng());
  placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'C', 1.5f, 0, 0}, {'N', 1.5f, 1.4f, 0},
                                   {'O', -1, -1, 1}, {'S', 3, 3, 3}, {'P', 3, 3, 3}, {'H', -2, 1, -1},
                                   {'X', 0, 0, 5}});
  setSlots(0, Inferred, {1, 3, 6});
  setSlots(1, Inferred, {2});
  setSlots(1, Covalent, {4});
  setSlots(2, HydrogenBond, {3, 7});
  setSlots(3, SaltBridge, {5});
  setSlots(4, Inferred, {5});
  converter.style.enableBackground();
  EXPECT_EQ(testing::worldComplaints(converter, BallAndStick, dir / "plain.wrl.gz"), "");
  converter.style.elementTextures[Carbon] = "textures/carbon.png";
  converter.style.bondTextures[HydrogenBond] = "textures/hbond.png";
  EXPECT_EQ(testing::worldComplaints(converter, BallAndStick, dir / "textured.wrl.gz"), "");
  std::string world = testing::readGzipFile(dir / "textured.wrl.gz");
  EXPECT_NE(world.find("url \"textures/hbond.png\""), std::string::npos);
  EXPECT_NE(world.find("url \"textures/carbon.png\""), std::string::npos);
}

}  // namespace
}  // namespace molworld
