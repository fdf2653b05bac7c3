#include "secondary/helices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molworld {
namespace {

struct Turn {
  int n, start;  // the N-H of start + n bonded to the C=O of start
};

std::vector<SecondaryCode> codesOf(const std::string& text) {
  std::vector<SecondaryCode> codes;
  for (char c : text) codes.push_back(static_cast<SecondaryCode>(c));
  return codes;
}

std::string textOf(const std::vector<SecondaryCode>& codes) {
  std::string text;
  for (SecondaryCode c : codes) text += static_cast<char>(c);
  return text;
}

// The helix priorities on hand-made bonds: each row gives the codes before
// (the ladders' E and B), the turns, and the codes after.
TEST(Helices, TurnsBecomeHelicesByPriority) {
  struct Case {
    const char* name;
    std::string before;
    std::vector<Turn> turns;
    std::string expected;
    int breakAfter = -1;  // the chain breaks between this residue and the next
  };
  std::vector<Case> cases = {
      {"two 4-turns", "          ", {{4, 1}, {4, 2}}, "  HHHH    "},
      {"two 3-turns", "          ", {{3, 1}, {3, 2}}, "  GGG     "},
      {"two 5-turns", "          ", {{5, 1}, {5, 2}}, "  IIIII   "},
      {"pi over alpha", "          ", {{4, 1}, {4, 2}, {5, 1}, {5, 2}}, "  IIIII   "},
      {"3-10 yields to alpha", "          ", {{4, 1}, {4, 2}, {3, 1}, {3, 2}}, "  HHHH    "},
      {"alpha over strand", "  EEEE    ", {{4, 1}, {4, 2}}, "  HHHH    "},
      {"3-10 yields to strand", "   E      ", {{3, 1}, {3, 2}}, "  TET     "},
      {"lone 4-turn", "          ", {{4, 3}}, "    TTT   "},
      {"turns across a break", "          ", {{4, 1}, {4, 2}}, "          ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Peptide> chain(c.before.size());
    for (std::size_t i = 0; i < chain.size(); ++i) chain[i].segment = int(i) > c.breakAfter && c.breakAfter >= 0;
    std::vector<DonorBonds> bonds(chain.size());
    for (Turn t : c.turns) {
      DonorBonds& donor = bonds[std::size_t(t.start + t.n)];
      donor.best[donor.best[0].acceptor < 0 ? 0 : 1] = {t.start, -1.0};
    }
    std::vector<BackboneAngles> angles(chain.size());
    std::vector<SecondaryCode> codes = codesOf(c.before);
    assignHelices(chain, bonds, angles, codes);
    EXPECT_EQ(textOf(codes), c.expected);
  }
}

TEST(Helices, BendsAndPolyprolineOnlyWhereNothingElse) {
  std::vector<BackboneAngles> angles(10);
  angles[7].kappa = 71;
  angles[8].kappa = 70;  // not more than 70: no bend
  for (int i : {2, 3, 4}) angles[std::size_t(i)] = {-75, 145, kNoAngle};
  angles[5] = {-105, 145, kNoAngle};  // phi just outside
  std::vector<SecondaryCode> codes = codesOf("   E      ");
  assignHelices(std::vector<Peptide>(10), std::vector<DonorBonds>(10), angles, codes);
  assignPolyproline(angles, codes);
  EXPECT_EQ(textOf(codes), "  PEP  S  ");
}

}  // namespace
}  // namespace molworld
