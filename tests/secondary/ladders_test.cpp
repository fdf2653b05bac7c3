/*
 * Checks how assignLadders turns hydrogen bonds into strand and bridge codes. Each case lists
 * residue pairs, a lambda writes them as donor bonds, and the resulting codes are compared as one
 * string, a character per residue.
 */
#include "secondary/ladders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace molworld {
namespace {

// Bridges made of hand-made bonds in a chain of 24: antiparallel pairs
// i <-> j bond both ways; a parallel pair bonds i-1 -> j -> i+1.
TEST(Ladders, BridgesJoinIntoLaddersAcrossBulges) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> antiparallel, parallel;
    std::string expected;
  };
  // Where one strand jumps from 4 to 8 while the other steps from 16 to 15, residues 5 to 7 are
  // filled with E; where both jump by three, the ladders stay apart.
  std::vector<Case> cases = {
      {"lone bridge", {{4, 15}}, {}, "    B          B        "},
      {"ladder", {{4, 15}, {5, 14}, {6, 13}}, {}, "    EEE      EEE        "},
      {"bulge of one", {{3, 17}, {4, 16}, {6, 15}, {7, 14}}, {}, "   EEEEE      EEEE      "},
      {"gap of four on one strand", {{3, 17}, {4, 16}, {8, 15}, {9, 14}}, {}, "   EEEEEEE    EEEE      "},
      {"gaps of two and three", {{3, 17}, {4, 16}, {7, 13}, {8, 12}}, {}, "   EE  EE   EE  EE      "},
      {"parallel ladder", {}, {{4, 12}, {5, 13}}, "    EE      EE          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Peptide> chain(24);
    std::vector<DonorBonds> bonds(chain.size());
    auto bond = [&](int donor, int acceptor) {
      DonorBonds& d = bonds[std::size_t(donor)];
      // A donor's first bond fills slot 0, whose acceptor is negative until then; a later one goes
      // to slot 1.
      d.best[d.best[0].acceptor < 0 ? 0 : 1] = {acceptor, -1.0};
    };
    for (auto [i, j] : c.antiparallel) {
      bond(i, j);
      bond(j, i);
    }
    for (auto [i, j] : c.parallel) {
      // For the pair 4, 12 residue 12 donates to 3, and 5 donates to 12.
      bond(j, i - 1);
      bond(i + 1, j);
    }
    std::vector<SecondaryCode> codes(chain.size(), SecondaryCode::Loop);
    assignLadders(chain, bonds, codes);
    std::string text;
    for (SecondaryCode code : codes) text += static_cast<char>(code);
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace molworld
