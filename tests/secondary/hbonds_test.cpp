/*
 * Checks the hydrogen bond energy of single donor and acceptor pairs, then the search for each
 * donor's two best acceptors. The energy cases put all four atoms on the x axis, where distances
 * are plain differences. The search is compared with findHBondsAllPairs on random groups and, if
 * the file is present, on 4hhb.pdb.
 */
#include "secondary/hbonds.h"

#include <gtest/gtest.h>

#include <random>

#include "support/dssp_judge.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

// A donor N-H along x from the origin and an acceptor C=O further along it.
Peptide donorAt(bool proline = false) {
  Peptide p;
  p.n = {0, 0, 0};
  p.h = {1, 0, 0};
  p.proline = proline;
  return p;
}

Peptide acceptorAt(float o, float c) {
  Peptide p;
  p.o = {o, 0, 0};
  p.c = {c, 0, 0};
  return p;
}

TEST(HBonds, EnergyOfOneContact) {
  struct Case {
    const char* name;
    Peptide donor, acceptor;
    double expected;
  };
  // With O on H the formula alone would give 27.888 * (1/1.2 + 1/1.43 - 1/0.2 - 1/2.43), about
  // -108, but the energy is held at -9.9, a float widened to double.
  std::vector<Case> cases = {
      // 27.888 * (1/2.9 + 1/3.13 - 1/1.9 - 1/4.13) = -2.90398
      {"linear bond", donorAt(), acceptorAt(2.9f, 4.13f), -2.904},
      {"O on H", donorAt(), acceptorAt(1.2f, 2.43f), double(-9.9f)},
      {"proline donor", donorAt(true), acceptorAt(2.9f, 4.13f), 0},
      {"reversed C=O", donorAt(), acceptorAt(4.13f, 2.9f), 2.904},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison is nearly exact: -2.90398 passes as -2.904 only because the energy is rounded
    // to three decimals.
    EXPECT_DOUBLE_EQ(hbondEnergy(c.donor, c.acceptor), c.expected);
  }
}

// Energies must be equal, not just close. A failed ASSERT leaves only this helper, so the caller
// goes on to its next comparison.
void expectSameAsAllPairs(const std::vector<Peptide>& chain) {
  std::vector<DonorBonds> grid = findHBonds(chain), reference = findHBondsAllPairs(chain);
  ASSERT_EQ(grid.size(), reference.size());
  for (std::size_t i = 0; i < grid.size(); ++i)
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(grid[i].best[k].acceptor, reference[i].best[k].acceptor) << "donor " << i << " bond " << k;
      ASSERT_EQ(grid[i].best[k].energy, reference[i].best[k].energy) << "donor " << i << " bond " << k;
    }
}

TEST(HBonds, GridFindsWhatAllPairsFind) {
  // Random groups round a cluster near the origin and one beyond the
  // outermost grid cells, where cells are shared.
  std::mt19937 random(29);
  std::uniform_real_distribution<float> box(0, 30), offset(-1.5f, 1.5f);
  std::vector<Peptide> chain;
  // Near 3e7 floats are 2 apart, so an x offset below 1 is lost there and atoms of a group often
  // share the CA's x.
  for (float origin : {0.0f, 3e7f}) {
    for (int i = 0; i < 400; ++i) {
      Peptide p;
      p.ca = {origin + box(random), box(random), box(random)};
      for (Vec3* atom : {&p.n, &p.c, &p.o, &p.h}) *atom = {p.ca.x + offset(random), p.ca.y + offset(random), p.ca.z + offset(random)};
      p.proline = i % 17 == 0;
      chain.push_back(p);
    }
  }
  expectSameAsAllPairs(chain);

  std::filesystem::path hemoglobin = testing::realPdbFile("4hhb.pdb");
  if (hemoglobin.empty()) GTEST_SKIP() << testing::noRealPdbFile("4hhb.pdb") << ": only the random groups were compared";
  std::vector<BackboneResidue> residues = testing::readBackbone(hemoglobin);
  expectSameAsAllPairs(peptideChain(residues));
}

}  // namespace
}  // namespace molworld
