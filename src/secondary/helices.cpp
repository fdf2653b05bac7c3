// n-turns and minimal helices after Kabsch & Sander 1983 (Biopolymers 22,
// 2577-2637), with the priorities of mkdssp 4: an alpha helix overrides a
// strand, a pi helix overrides an alpha helix, a 3-10 helix yields to both.
// The polyproline II helix is mkdssp 4's addition (stretches of three).
#include "secondary/helices.h"

#include <array>

namespace molworld {
namespace {

constexpr int kShortestTurn = 3, kLongestTurn = 5;

// turn[n][i]: an n-turn starts at i, the N-H of i + n bonded to the C=O of i
// with no break between them.
using Turns = std::array<std::vector<bool>, kLongestTurn + 1>;

Turns findTurns(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds) {
  Turns turns;
  for (int n = kShortestTurn; n <= kLongestTurn; ++n) {
    turns[std::size_t(n)].assign(chain.size(), false);
    for (std::size_t i = 0; i + std::size_t(n) < chain.size(); ++i)
      turns[std::size_t(n)][i] = unbroken(chain, i, i + std::size_t(n)) && bonded(bonds, i + std::size_t(n), i);
  }
  return turns;
}

// Residues i to i + n - 1 of a minimal helix (turns at i - 1 and i) get
// code where each of them may take it.
template <typename May>
void markHelices(const Turns& turns, int n, SecondaryCode code, std::vector<SecondaryCode>& codes, May may) {
  const std::vector<bool>& turn = turns[std::size_t(n)];
  int size = static_cast<int>(codes.size());
  for (int i = 1; i + n < size; ++i) {
    if (!turn[std::size_t(i)] || !turn[std::size_t(i - 1)]) continue;
    bool free = true;
    for (int r = i; free && r < i + n; ++r) free = may(codes[std::size_t(r)]);
    if (free)
      for (int r = i; r < i + n; ++r) codes[std::size_t(r)] = code;
  }
}

bool inTurn(const Turns& turns, int i) {
  for (int n = kShortestTurn; n <= kLongestTurn; ++n)
    for (int k = 1; k < n && k <= i; ++k)
      if (turns[std::size_t(n)][std::size_t(i - k)]) return true;
  return false;
}

bool polyproline(const BackboneAngles& a) {
  constexpr float kPhi = -75, kPsi = 145, kTolerance = 29;
  return a.phi >= kPhi - kTolerance && a.phi <= kPhi + kTolerance && a.psi >= kPsi - kTolerance &&
         a.psi <= kPsi + kTolerance;
}

}  // namespace

void assignHelices(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds,
                   const std::vector<BackboneAngles>& angles, std::vector<SecondaryCode>& codes) {
  using C = SecondaryCode;
  Turns turns = findTurns(chain, bonds);
  markHelices(turns, 4, C::AlphaHelix, codes, [](C) { return true; });
  markHelices(turns, 3, C::ThreeTenHelix, codes, [](C c) { return c == C::Loop || c == C::ThreeTenHelix; });
  markHelices(turns, 5, C::PiHelix, codes,
              [](C c) { return c == C::Loop || c == C::PiHelix || c == C::AlphaHelix; });
  for (std::size_t i = 1; i + 1 < codes.size(); ++i) {
    if (codes[i] != C::Loop) continue;
    if (inTurn(turns, static_cast<int>(i)))
      codes[i] = C::Turn;
    else if (angles[i].kappa != kNoAngle && angles[i].kappa > 70)
      codes[i] = C::Bend;
  }
}

void assignPolyproline(const std::vector<BackboneAngles>& angles, std::vector<SecondaryCode>& codes) {
  constexpr std::size_t kStretch = 3;
  for (std::size_t i = 1; i + kStretch < codes.size(); ++i) {
    bool run = true;
    for (std::size_t r = i; run && r < i + kStretch; ++r) run = polyproline(angles[r]);
    if (!run) continue;
    for (std::size_t r = i; r < i + kStretch; ++r)
      if (codes[r] == SecondaryCode::Loop) codes[r] = SecondaryCode::Polyproline;
  }
}

}  // namespace molworld
