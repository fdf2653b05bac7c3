/*
 * Builds backbones from chosen phi and psi angles and checks the secondary structure code given to
 * each residue. peptide() grows a chain atom by atom with place(), and codes() turns the
 * assignment into one letter per residue, so that a case is compared with a plain string. Other
 * cases interrupt a helix or feed in non-finite and huge coordinates. The last test measures
 * agreement with mkdssp on real structure files and is skipped where that program is not
 * installed.
 */
#include "secondary/dssp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/dssp_judge.h"

namespace molworld {
namespace {

struct Torsion {
  double phi, psi;
};

struct Point {
  double x, y, z;
};

Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Needs a nonzero length: a zero vector would give NaN coordinates.
Point unit(Point a) { return a * (1 / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z)); }

// The atom d with |cd| = length, angle b-c-d and torsion a-b-c-d in degrees.
Point place(Point a, Point b, Point c, double length, double angle, double torsion) {
  // bc points along the bond, n is the normal of the plane a-b-c, and m lies in that plane on a's
  // side, so a, b and c must not be in one line. Torsion 0 puts d on a's side: a (0, 1, 0), b at
  // the origin, c (1.458, 0, 0), length 1.525 and angle 111.2 give n = (0, 0, 1), m = (0, 1, 0)
  // and d at about (2.009, 1.422, 0).
  double t = angle * std::numbers::pi / 180, p = torsion * std::numbers::pi / 180;
  Point bc = unit(c - b), n = unit(cross(b - a, bc)), m = cross(n, bc);
  return c + bc * (-length * std::cos(t)) + m * (length * std::sin(t) * std::cos(p)) +
         n * (length * std::sin(t) * std::sin(p));
}

BackbonePoint at(Point p) { return {float(p.x), float(p.y), float(p.z)}; }

// A chain of alanines with ideal bond lengths and angles, trans peptides
// and the given phi and psi, one residue per torsion pair.
std::vector<BackboneResidue> peptide(const std::vector<Torsion>& torsions) {
  std::vector<BackboneResidue> chain;
  // The first residue has no previous C to measure phi from, so the made-up point (0, 1, 0)
  // orients its C and torsions[0].phi goes unused.
  Point n{0, 0, 0}, ca{1.458, 0, 0}, c = place({0, 1, 0}, n, ca, 1.525, 111.2, 0), previousC{};
  for (std::size_t i = 0; i < torsions.size(); ++i) {
    if (i > 0) c = place(previousC, n, ca, 1.525, 111.2, torsions[i].phi);
    Point nextN = place(n, ca, c, 1.329, 116.2, torsions[i].psi);
    BackboneResidue r;
    r.chain = "A";
    r.number = int(i) + 1;
    r.name = "ALA";
    r.n = at(n);
    r.ca = at(ca);
    r.c = at(c);
    // O lies in the plane of CA, C and the next N, on the other side of C from that N, hence psi +
    // 180.
    r.o = at(place(n, ca, c, 1.231, 120.5, torsions[i].psi + 180));
    chain.push_back(r);
    Point nextCa = place(ca, c, nextN, 1.458, 121.7, 180);
    previousC = c;
    n = nextN;
    ca = nextCa;
  }
  return chain;
}

std::vector<Torsion> repeat(Torsion t, int count) { return std::vector<Torsion>(std::size_t(count), t); }

const Torsion kAlpha{-57, -47}, kThreeTen{-49, -26}, kPi{-57, -70}, kStrand{-120, 135};

// A two-residue type I' turn between two strands of six.
std::vector<Torsion> hairpin() {
  std::vector<Torsion> t = repeat(kStrand, 6);
  t.push_back({60, 30});
  t.push_back({90, 0});
  for (Torsion s : repeat(kStrand, 6)) t.push_back(s);
  return t;
}

std::string codes(const std::vector<BackboneResidue>& residues) {
  std::string text;
  for (SecondaryCode code : assignSecondaryStructure(residues)) text += static_cast<char>(code);
  return text;
}

// The expected codes were checked against mkdssp 4.2.2 run on the same
// residues (written by testing::mkdsspInput).
TEST(Dssp, AssignsIdealShapes) {
  std::vector<BackboneResidue> split = peptide(repeat(kAlpha, 14));
  // Pieces of seven and six residues remain, and each has a loop residue at both ends: five H,
  // then four.
  split.erase(split.begin() + 7);  // a missing residue: the C-N gap breaks the helix
  std::vector<BackboneResidue> twoChains = peptide(repeat(kAlpha, 14));
  // The coordinates still run on without a gap, so only the chain name can break the helix here.
  for (std::size_t i = 7; i < twoChains.size(); ++i) twoChains[i].chain = "B";
  std::vector<BackboneResidue> noOxygen = peptide(repeat(kAlpha, 14));
  noOxygen[7].o.reset();
  struct Case {
    const char* name;
    std::vector<BackboneResidue> residues;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"alpha helix", peptide(repeat(kAlpha, 14)), " HHHHHHHHHHHH "},
      {"3-10 helix", peptide(repeat(kThreeTen, 10)), " GGGGGGGG "},
      {"pi helix", peptide(repeat(kPi, 14)), " IIIIIIIIIIII "},
      {"hairpin", peptide(hairpin()), "   EEETTEEE   "},
      {"residue missing", split, " HHHHH  HHHH "},
      {"two chains", twoChains, " HHHHH  HHHHH "},
      {"residue without O", noOxygen, " HHHHH   HHHH "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codes(c.residues), c.expected);
  }
}

TEST(Dssp, OddInputIsLoopWithoutFailing) {
  EXPECT_TRUE(assignSecondaryStructure({}).empty());
  std::vector<BackboneResidue> helix = peptide(repeat(kAlpha, 14));
  helix[3].ca->x = std::numeric_limits<float>::quiet_NaN();
  helix[9].n->y = std::numeric_limits<float>::infinity();
  std::string assigned = codes(helix);
  EXPECT_EQ(assigned[3], ' ');
  EXPECT_EQ(assigned[9], ' ');
  // Finite, but near the float limit of about 3.4e38, where neighbouring floats are so far apart
  // that all x values collapse into one. The codes themselves are left open; only their number is
  // checked.
  std::vector<BackboneResidue> far = peptide(repeat(kAlpha, 14));
  for (BackboneResidue& r : far)
    for (auto* p : {&r.n, &r.ca, &r.c, &r.o}) (*p)->x += 3e38f;
  EXPECT_EQ(codes(far).size(), far.size());
}

// mkdssp takes 2.7 s on 2btv's 6,267 residues (it also computes the solvent
// accessibility); that file is judged by bench/dssp_agreement instead.
constexpr std::size_t kLargestJudgedHere = 5000;

TEST(DsspJudge, AgreesWithMkdsspOverSharedFiles) {
  std::string mkdssp = testing::findMkdssp();
  if (mkdssp.empty()) GTEST_SKIP() << "mkdssp is not installed (apt-get install dssp)";
  auto files = testing::realStructureFiles();
  auto verdicts = testing::judgeFiles(mkdssp, files, 2, kLargestJudgedHere);
  testing::Agreement total;
  for (const auto& v : verdicts) {
    EXPECT_FALSE(v.failed) << v.file << ": " << v.note;
    // EXPECT lets the loop go on, so each file below the share is reported and the total still
    // covers them all.
    EXPECT_GE(v.agreement.classShare(), 0.97) << v.file << '\n' << testing::verdictTable(verdicts);
    total += v.agreement;
  }
  EXPECT_GE(total.classShare(), 0.97) << testing::verdictTable(verdicts);
}

}  // namespace
}  // namespace molworld
