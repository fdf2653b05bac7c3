#pragma once
// A small molecule that every colour scheme tells apart: two chains of three
// amino acids, chain A with a helix, chain B with a strand, a zinc ion and a
// water in chain A, an acetate and a water in chain B.
#include <string>

namespace molworld::testing {

// Atoms in table order: each amino acid's N, CA, C, O.
enum SchemeFixtureAtom : int {
  kA1 = 0,    // A 1-2 helix (HELIX record)
  kA2 = 4,
  kA3 = 8,    // A 3 other
  kZinc = 12,
  kWaterA = 13,
  kB11 = 14,  // B 11-12 strand (SHEET record)
  kB12 = 18,
  kB13 = 22,  // B 13 other
  kAcetate = 26,  // C1, C2, O1
  kWaterB = 29,
  kSchemeFixtureAtoms = 30,
};

// Offsets within an amino acid.
constexpr int kN = 0, kCA = 1, kC = 2, kO = 3;

// B-factors: 0 but the CAs of A 1, 2 and 3 (10, 20, 40), so that over the
// whole molecule they are blue, a quarter, white and red.
std::string schemeFixturePdb();

}  // namespace molworld::testing
