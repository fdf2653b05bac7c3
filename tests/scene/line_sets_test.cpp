#include "scene/line_sets.h"

#include <gtest/gtest.h>

#include "support/load_text.h"
#include "support/scheme_fixture.h"

namespace molworld {
namespace {

using namespace testing;  // the fixture's atoms

bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Point at(const Molecule& m, int atom) { return {m.atoms[atom].x, m.atoms[atom].y, m.atoms[atom].z}; }

// One line set per colour in the order of the colours, then the two
// interactions; A 2 C - A 3 N as a half in the helix's set and a half in the rest's.
TEST(PaintedLineSets, SetsByColourAndHalvesBetweenThem) {
  Loaded loaded = load(schemeFixturePdb());
  Molecule& m = *loaded.converter->molecule;
  m.atoms[kA1 + kO].addBond(HydrogenBond, kB11 + kN);
  Style style;
  style.colourScheme = ColourScheme::Secondary;
  LineSets sets = paintedLineSets(m, style, paintAtoms(m, style, residueRowsFor(m, style)));
  std::vector<std::string> names;
  for (const LineSet& set : sets) names.push_back(set.name);
  EXPECT_EQ(names, (std::vector<std::string>{"helix", "other", "strand", "hydrogen bond", "salt bridge"}));
  EXPECT_FLOAT_EQ(sets[2].color.blue, 0.0f);  // strand yellow
  EXPECT_FLOAT_EQ(sets[3].color.red, style.bondColors[HydrogenBond].red);
  ASSERT_EQ(sets[3].segments.size(), 1u);
  EXPECT_TRUE(same(sets[3].segments[0].from, at(m, kA1 + kO)) && same(sets[3].segments[0].to, at(m, kB11 + kN)));

  const Point c = at(m, kA2 + kC), n = at(m, kA3 + kN);
  const Point middle{(c.x + n.x) * 0.5, (c.y + n.y) * 0.5, (c.z + n.z) * 0.5};
  auto holds = [](const LineSet& set, const Point& from, const Point& to) {
    for (const Segment& s : set.segments)
      if (same(s.from, from) && same(s.to, to)) return true;
    return false;
  };
  EXPECT_TRUE(holds(sets[0], c, middle));
  EXPECT_TRUE(holds(sets[1], n, middle));
  // Every bond once: 24 bonds, the two from a helix or strand to the rest in halves.
  std::size_t segments = 0;
  for (int k = 0; k < 3; ++k) segments += sets[std::size_t(k)].segments.size();
  EXPECT_EQ(segments, 24u + 2u);
}

}  // namespace
}  // namespace molworld
