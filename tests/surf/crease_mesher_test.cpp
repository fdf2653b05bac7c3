// Unions of balls (van der Waals and solvent-accessible surfaces) meshed
// along their creases: closed meshes whatever the spheres' contacts, and no
// more area lost where two spheres meet than their own curvature costs.
#include "crease_mesher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sphere_sets.h"
#include "tri_writer.h"

namespace surf {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Contacts of every kind between spheres: pairs and triples crossing at
// their circles and triple points, four spheres through one point (whose
// triple points coincide), tangent, nested and coincident spheres, and an
// irregular cluster whose creases cross cube faces every way.
TEST(CreaseMesher, ContactsOfEveryKindGiveClosedMeshes) {
  const double r = 1.7;
  const std::vector<Ball> blob = clusterOf({40, 4, 3, 1.45, 0.011, {1.3, 1.2, 1.1}});
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    long euler;  // 0: not checked
  };
  const std::vector<Case> cases = {
      {"two", {{r, 0, 0, 0}, {1.5, 2.4, 0.3, 0.1}}, 2},
      {"three in a row", {{r, 0, 0, 0}, {r, 2.5, 0.1, 0}, {r, 5.0, 0, 0.2}}, 2},
      {"three round a point", {{r, 0, 0, 0.1}, {1.5, 2.2, 0.3, 0}, {1.6, 1.0, 2.1, 0.2}}, 2},
      {"four round a point", {{r, 0, 0, 0}, {r, 2.6, 0.1, 0}, {r, 1.2, 2.3, 0}, {r, 1.3, 0.8, 2.2}}, 2},
      {"four through one point", {{r, 1.2, 0, 0}, {r, -1.2, 0, 0}, {r, 0, 1.2, 0}, {r, 0, -1.2, 0}}, 2},
      {"tangent", {{r, 0, 0, 0}, {r, 2 * r, 0, 0}}, 0},
      {"one inside another", {{r, 0, 0, 0}, {0.8, 0.5, 0.2, 0.1}}, 2},
      {"coincident", {{r, 0.3, 0.2, 0.1}, {r, 0.3, 0.2, 0.1}}, 2},
      {"cluster", blob, 0},
  };
  for (SurfaceKind kind : {SurfaceKind::VanDerWaals, SurfaceKind::SolventAccessible})
    for (double h : {0.35, 0.75})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", kind " << static_cast<int>(kind) << ", spacing " << h);
        MeshStats s = meshStatsOf(c.balls, kind, 1.4, h);
        expectClosedOriented(s);
        if (c.euler != 0) {
          EXPECT_EQ(s.euler(), c.euler);
        }
      }
}

// Area of the union of two balls (radii ra, rb, centres d apart, crossing).
double twoBallArea(double ra, double rb, double d) {
  double xa = (d * d + ra * ra - rb * rb) / (2 * d), xb = d - xa;  // cut plane from each centre
  return 2 * kPi * ra * (ra + xa) + 2 * kPi * rb * (rb + xb);
}

// The mesh of a lone sphere loses area to its chords only; where two
// spheres meet at a crease, one cutting across it would lose more. At both
// spacings, two and three crossing spheres lose no more than a lone sphere
// of their radius meshed the same way, and a little rounding.
TEST(CreaseMesher, CreasesLoseNoMoreAreaThanTheSpheresCurvature) {
  const double r = 3.1, d = 5.5;  // solvent-accessible sizes: a deep crease
  double two = twoBallArea(r, r, d);
  // Three in a row: the ends each lose one cap to the middle ball, which loses two.
  double end = 2 * kPi * r * (r + d / 2), middle = 4 * kPi * r * r - 2 * 2 * kPi * r * (r - d / 2);
  double three = 2 * end + middle;
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    double area;
  };
  const std::vector<Case> cases = {
      {"two", {{r, 0.1, 0.2, 0.3}, {r, 0.1 + 0.6 * d, 0.2 + 0.64 * d, 0.3 + 0.48 * d}}, two},
      {"three in a row",
       {{r, 0.1, 0.2, 0.3}, {r, 0.1 + 0.6 * d, 0.2 + 0.64 * d, 0.3 + 0.48 * d},
        {r, 0.1 + 1.2 * d, 0.2 + 1.28 * d, 0.3 + 0.96 * d}},
       three},
  };
  for (double h : {0.35, 0.75}) {
    double lone = 4 * kPi * r * r;
    double loneLoss = 1 - meshStatsOf({{r, 0.1, 0.2, 0.3}}, SurfaceKind::VanDerWaals, 0, h).area / lone;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", spacing " << h);
      MeshStats s = meshStatsOf(c.balls, SurfaceKind::VanDerWaals, 0, h);
      expectClosedOriented(s);
      EXPECT_LT(1 - s.area / c.area, loneLoss + 0.002) << "lone sphere loses " << loneLoss;
    }
  }
}

// Crease vertices on a face shared by two blocks are made by both from the
// face's own numbers: the mesh is the same bit for bit whether one thread
// meshes every block or several share them out.
TEST(CreaseMesher, SameMeshWhateverTheThreadCount) {
  std::vector<Sphere> sp = spheresOf(clusterOf({60, 5, 4, 1.5, 0.013, {1.4, 1.3, 1.2}}));
  for (SurfaceKind kind : {SurfaceKind::VanDerWaals, SurfaceKind::SolventAccessible}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::string one = formatTriangles(buildSurface(sp, requestFor(kind, 1.4, 0.3, 1)), sp, 1);
    EXPECT_EQ(one, formatTriangles(buildSurface(sp, requestFor(kind, 1.4, 0.3, 5)), sp, 3));
    expectClosedOriented(meshStats(one));
  }
}

}  // namespace
}  // namespace surf
