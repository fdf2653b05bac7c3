#include "scene/surface_spheres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "scene/atom_paint.h"
#include "support/load_text.h"
#include "support/residue_fixtures.h"
#include "support/real_files.h"
#include "support/scheme_fixture.h"
#include "support/surface_shells.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using namespace testing;  // the fixture's atoms

struct GroupSeen {
  std::string name;
  std::vector<std::int32_t> atoms;
  bool operator==(const GroupSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const GroupSeen& g) {
  out << g.name << ":";
  for (std::int32_t a : g.atoms) out << " " << a;
  return out;
}

std::vector<GroupSeen> groupsOf(const SurfaceSpheres& s) {
  std::vector<GroupSeen> groups;
  for (const SurfaceGroup& g : s.groups) {
    EXPECT_EQ(g.state, SurfaceGroupState::Unopened);
    GroupSeen seen{g.name, {}};
    for (std::int32_t k = g.firstIndex; k < g.endIndex; ++k) seen.atoms.push_back(s.spheres[std::size_t(k)].atom);
    groups.push_back(seen);
  }
  return groups;
}

std::vector<std::int32_t> range(int from, int to, std::vector<std::int32_t> more = {}) {
  std::vector<std::int32_t> atoms;
  for (int i = from; i < to; ++i) atoms.push_back(i);
  atoms.insert(atoms.end(), more.begin(), more.end());
  return atoms;
}

// Which atoms go to surf in which group: the classic look takes the waters
// and leaves the zinc out (no letter of the six); the standard look leaves
// out the waters and the ion and keeps the acetate.
TEST(SurfaceSpheres, GroupsAndTheirAtomsByLookAndScheme) {
  Loaded loaded = load(schemeFixturePdb());
  const Molecule& m = loaded.molecule();
  using Atoms = std::vector<std::int32_t>;
  const Atoms carbons = {1, 2, 5, 6, 9, 10, 15, 16, 19, 20, 23, 24, 26, 27};
  const Atoms nitrogens = {0, 4, 8, 14, 18, 22};
  const Atoms oxygens = {3, 7, 11, 17, 21, 25, 28};
  struct Case {
    const char* name;
    ColourScheme scheme;
    Look look;
    std::vector<GroupSeen> groups;
  };
  const std::vector<Case> cases = {
      {"classic elements: all six groups", ColourScheme::Element, Look::Classic,
       {{"C", carbons}, {"N", nitrogens}, {"H", {}}, {"O", {3, 7, 11, kWaterA, 17, 21, 25, 28, kWaterB}},
        {"S", {}}, {"P", {}}}},
      {"standard elements", ColourScheme::Element, Look::Standard, {{"C", carbons}, {"N", nitrogens}, {"O", oxygens}}},
      {"classic chains", ColourScheme::Chain, Look::Classic,
       {{"chain1", range(0, 12, {kWaterA})}, {"chain2", range(kB11, kSchemeFixtureAtoms)}}},
      {"standard secondary structure", ColourScheme::Secondary, Look::Standard,
       {{"helix", range(0, 8)}, {"other", range(8, 12, {22, 23, 24, 25, 26, 27, 28})}, {"strand", range(14, 22)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Style style;
    style.colourScheme = c.scheme;
    style.look = c.look;
    SurfaceSpheres s = surfaceSpheres(m, style);
    EXPECT_EQ(groupsOf(s), c.groups);
  }
}

TEST(SurfaceSpheres, RadiiOfEachLook) {
  Loaded loaded = load(schemeFixturePdb());
  for (Look look : {Look::Classic, Look::Standard}) {
    Style style;
    style.look = look;
    style.colourScheme = ColourScheme::Chain;
    SurfaceSpheres s = surfaceSpheres(loaded.molecule(), style);
    ASSERT_FALSE(s.spheres.empty());
    EXPECT_EQ(s.spheres[0].atom, kA1 + kN);
    EXPECT_FLOAT_EQ(s.spheres[0].radius, look == Look::Classic ? 0.75f : 1.55f);
    EXPECT_FLOAT_EQ(s.spheres[1].radius, look == Look::Classic ? 0.91f : 1.7f);
  }
}

// Waters and ions: single atoms of a metal or halogen, the same atom in
// each of its conformers; any other ligand stays.
TEST(SurfaceSpheres, WhatTheStandardLookLeavesOut) {
  struct Case {
    const char* name;
    std::string residue;
    std::vector<std::pair<std::string, std::string>> atoms;  // name, element
    bool leftOut;
  };
  const std::vector<Case> cases = {
      {"water", "HOH", {{" O  ", " O"}}, true},
      {"zinc", "ZN", {{"ZN  ", "ZN"}}, true},
      {"sodium", "NA", {{"NA  ", "NA"}}, true},
      {"chloride", "CL", {{"CL  ", "CL"}}, true},
      {"iodide", "IOD", {{" I  ", " I"}}, true},
      {"magnesium in two conformers", "MG", {{"MG  ", "MG"}, {"MG  ", "MG"}}, true},
      {"xenon", "XE", {{"XE  ", "XE"}}, false},
      {"a lone oxygen", "O", {{" O  ", " O"}}, false},
      {"sulfate", "SO4", {{" S  ", " S"}, {" O1 ", " O"}}, false},
      {"iron in a heme", "HEM", {{"FE  ", "FE"}, {" NA ", " N"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdbFixture f;
    f.residue("ALA", 'A', 1).mainChain(0);
    f.residue(c.residue, 'A', 101, ' ', true);
    double x = 0;
    for (const auto& [name, element] : c.atoms) f.atom(name, x += 3, 20, 0, element);
    Loaded loaded = load(f.record("END").text());
    std::vector<ResidueRow> rows = residueRows(loaded.molecule(), false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(leftOutOfSurface(loaded.molecule(), rows[0]));
    EXPECT_EQ(leftOutOfSurface(loaded.molecule(), rows[1]), c.leftOut);
  }
}

// One closed shell round the protein (its triangles winding outwards) and,
// inside it, only the walls of the cavities the probe finds (winding
// inwards); none of the water bubbles and tubes of the classic look.
void expectOneBodyAndItsCavities(const std::vector<Shell>& shells) {
  ASSERT_FALSE(shells.empty());
  EXPECT_GT(shells[0].volume, 0);
  for (std::size_t k = 1; k < shells.size(); ++k) {
    SCOPED_TRACE("shell " + std::to_string(k) + " of " + std::to_string(shells[k].triangles) + " triangles");
    EXPECT_LT(shells[k].volume, 0);
    EXPECT_TRUE(shells[0].encloses(shells[k]));
  }
}

// 4we2 with its 289 waters: in the standard look surf gets the 1949 protein
// atoms alone, of their van der Waals radii; the classic look's small
// spheres and waters give hundreds of bodies. 1ubq and 1crn likewise.
TEST(SurfaceSpheres, StandardLookSurfaceIsOneShellAndItsCavities) {
  if (std::string(SURF_BIN).empty()) GTEST_SKIP() << "surf was not built";
  RealPdbFiles files = realPdbFiles({"4we2.pdb.gz", "1ubq.pdb", "1crn.pdb"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  TempDir dir;
  for (const std::filesystem::path& input : files.found) {
    SCOPED_TRACE(input.filename().string());
    RunResult run = runMolworld({"--look", "standard", input.string(), "world.wrl.gz", "surface"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    expectOneBodyAndItsCavities(surfaceShells(readFile(dir / "tmp4surf.tri")));
    if (input.filename() != "4we2.pdb.gz") continue;

    std::istringstream spheres(readFile(dir / "tmp4surf"));
    std::set<float> radii;
    int count = 0;
    for (std::string line; std::getline(spheres, line); ++count) radii.insert(std::stof(line.substr(line.find(' '))));
    EXPECT_EQ(count, 2238 - 289);
    EXPECT_EQ(radii, (std::set<float>{1.52f, 1.55f, 1.7f, 1.8f}));  // O, N, C, S
    EXPECT_GT(surfaceShells(readFile(dir / "tmp4surf.tri"))[0].volume, 20000);  // about 30,000 cubic angstroms

    run = runMolworld({input.string(), "world.wrl.gz", "surface"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<Shell> classic = surfaceShells(readFile(dir / "tmp4surf.tri"));
    EXPECT_GT(std::count_if(classic.begin(), classic.end(), [](const Shell& s) { return s.volume > 0; }), 200);
  }
}

}  // namespace
}  // namespace molworld
