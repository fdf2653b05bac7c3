// Meshes of small sphere sets against areas derived by hand, and the mesh
// invariants every output must keep (closed, oriented, sorted, unit normals).
#include "surface_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "mesh_stats.h"
#include "sphere_sets.h"
#include "tri_writer.h"

namespace surf {
namespace {

constexpr double kPi = 3.14159265358979323846;

MeshStats mesh(const std::vector<Ball>& balls, SurfaceKind kind, double probe, double h, int threads = 2) {
  return meshStatsOf(balls, kind, probe, h, threads);
}

// Area of sphere a's surface left outside sphere b (radii ra, rb, centres d apart).
double exposedSphere(double ra, double rb, double d) {
  if (d >= ra + rb) return 4 * kPi * ra * ra;
  double x = (d * d + ra * ra - rb * rb) / (2 * d);  // cut plane, from a towards b
  return 2 * kPi * ra * (ra + x);
}

// Solvent-excluded area of two atoms (radii r1, r2, centres d apart, probe p) whose
// expanded spheres overlap: each atom keeps the zone its probe can touch, and the
// probe rolling round the axis sweeps the inner arc of a torus between them.
double twoAtomSes(double r1, double r2, double d, double p) {
  double R1 = r1 + p, R2 = r2 + p;
  double x1 = (d * d + R1 * R1 - R2 * R2) / (2 * d);  // probe circle plane from atom 1
  double rho = std::sqrt(R1 * R1 - x1 * x1);          // probe circle radius
  double contact1 = 2 * kPi * r1 * (r1 + x1 * r1 / R1);
  double contact2 = 2 * kPi * r2 * (r2 + (d - x1) * r2 / R2);
  double t1 = std::atan2(-rho, -x1), t2 = std::atan2(-rho, d - x1);
  double torus = 2 * kPi * p * (rho * (t2 - t1) - p * (std::cos(t2) - std::cos(t1)));
  return contact1 + contact2 + torus;
}

struct AreaCase {
  const char* name;
  std::vector<Ball> balls;
  SurfaceKind kind;
  double probe;
  double expected;
  long euler;
};

TEST(SurfaceBuilder, AreasMatchAnalyticFormulas) {
  const double r = 1.5, d = 2.0, p = 1.4;
  // Three in a row: neighbours overlap, the two ends stay apart even when expanded.
  const double r3 = 1.7, d3 = 3.0, p3 = 0.5, R3 = r3 + p3;
  double x3 = d3 / 2 * r3 / R3;  // contact zone half-height on the middle atom
  // Two end-atom pairs counted twice the middle atom's outer zones; swap those
  // for its contact belt between the two probe circles.
  double end3 = 2 * kPi * r3 * (r3 + x3);
  double ses3 = 2 * twoAtomSes(r3, r3, d3, p3) - 2 * end3 + 2 * kPi * r3 * 2 * x3;
  std::vector<Ball> one{{r, 0, 0, 0}}, two{{r, 0, 0, 0}, {1.2, d, 0, 0}}, three{{r3, 0, 0, 0}, {r3, d3, 0, 0}, {r3, 2 * d3, 0, 0}};
  const std::vector<AreaCase> cases = {
      {"one vdw", one, SurfaceKind::VanDerWaals, p, 4 * kPi * r * r, 2},
      {"one sas", one, SurfaceKind::SolventAccessible, p, 4 * kPi * (r + p) * (r + p), 2},
      {"one ses", one, SurfaceKind::SolventExcluded, p, 4 * kPi * r * r, 2},
      {"two vdw", two, SurfaceKind::VanDerWaals, p, exposedSphere(r, 1.2, d) + exposedSphere(1.2, r, d), 2},
      {"two sas", two, SurfaceKind::SolventAccessible, p,
       exposedSphere(r + p, 1.2 + p, d) + exposedSphere(1.2 + p, r + p, d), 2},
      {"two ses", two, SurfaceKind::SolventExcluded, p, twoAtomSes(r, 1.2, d, p), 2},
      {"three vdw", three, SurfaceKind::VanDerWaals, p3,
       2 * exposedSphere(r3, r3, d3) + 4 * kPi * r3 * r3 - 2 * (4 * kPi * r3 * r3 - exposedSphere(r3, r3, d3)), 2},
      {"three sas", three, SurfaceKind::SolventAccessible, p3,
       2 * exposedSphere(R3, R3, d3) + 4 * kPi * R3 * R3 - 2 * (4 * kPi * R3 * R3 - exposedSphere(R3, R3, d3)), 2},
      {"three ses", three, SurfaceKind::SolventExcluded, p3, ses3, 2},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshStats s = mesh(c.balls, c.kind, c.probe, 0.1);
    expectClosedOriented(s);
    EXPECT_EQ(s.euler(), c.euler);
    EXPECT_NEAR(s.area, c.expected, 0.005 * c.expected);
  }
}

// Where the surface is made of sphere pieces alone, every corner lies on the
// surface: on one of those spheres and inside none. Its normal is the
// outward radial direction of a sphere it lies on, and where two spheres
// meet in a crease, that of the triangle's own sphere: a triangle whose
// corners all lie on one sphere has that sphere's normal at every corner.
TEST(SurfaceBuilder, NormalsAreThoseOfTheSphereUnderEachCorner) {
  std::vector<Ball> one{{1.6, 0.123, 0.456, 0.789}}, two{{1.5, 0.1, 0.2, 0.3}, {1.2, 2.1, 0.25, 0.3}};
  std::vector<Ball> three{{1.6, 0, 0, 0.1}, {1.5, 2.2, 0.3, 0}, {1.7, 1.0, 2.1, 0.2}};  // triple points on both sides
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    SurfaceKind kind;
    double grow;  // how much the surface's spheres exceed the atoms
    double h;
  };
  const std::vector<Case> cases = {
      {"one vdw", one, SurfaceKind::VanDerWaals, 0, 0.35},   {"one sas", one, SurfaceKind::SolventAccessible, 1.4, 0.35},
      {"one ses", one, SurfaceKind::SolventExcluded, 0, 0.35}, {"two vdw", two, SurfaceKind::VanDerWaals, 0, 0.35},
      {"two sas", two, SurfaceKind::SolventAccessible, 1.4, 0.35}, {"two vdw coarse", two, SurfaceKind::VanDerWaals, 0, 0.75},
      {"three vdw", three, SurfaceKind::VanDerWaals, 0, 0.35},  {"three sas coarse", three, SurfaceKind::SolventAccessible, 1.4, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = buildSurface(spheresOf(c.balls), requestFor(c.kind, 1.4, c.h));
    Vec3 shift{static_cast<double>(m.shift[0]), static_cast<double>(m.shift[1]), static_cast<double>(m.shift[2])};
    // Corners keep 1% of an edge from the grid points, and their normal is the
    // one where the surface crosses the edge.
    double tol = 0.01 * c.h + 1e-9, normalTol = 1e-4;
    auto radialOf = [&](const MeshVertex& v, std::size_t b) {
      Vec3 d = v.pos + shift - Vec3{c.balls[b].x, c.balls[b].y, c.balls[b].z};
      return dot((1 / norm(d)) * d, Vec3{v.normal[0], v.normal[1], v.normal[2]}) > 1 - normalTol;
    };
    int corners = 0, off = 0, buried = 0, tilted = 0, creased = 0, wrongSide = 0;
    for (const BlockMesh& b : m.blocks) {
      // Per vertex, bit s for each sphere s it lies on: within the tolerance
      // and with that sphere's normal, or exactly (a crease vertex lies on two).
      std::vector<unsigned> sides(b.vertices.size());
      for (std::size_t k = 0; k < b.vertices.size(); ++k) {
        const MeshVertex& v = b.vertices[k];
        bool radial = false;
        for (std::size_t s = 0; s < c.balls.size(); ++s) {
          const Ball& ball = c.balls[s];
          double gap = norm(v.pos + shift - Vec3{ball.x, ball.y, ball.z}) - (ball.r + c.grow);
          buried += gap < -tol;
          bool on = std::fabs(gap) <= tol && radialOf(v, s);
          if (on || std::fabs(gap) < 1e-7) sides[k] |= 1u << s;
          radial = radial || on;
        }
        ++corners, off += sides[k] == 0, tilted += !radial, creased += std::popcount(sides[k]) > 1;
      }
      for (const MeshTriangle& t : b.triangles) {
        unsigned common = sides[t.v[0]] & sides[t.v[1]] & sides[t.v[2]];
        if (std::popcount(common) != 1) continue;
        for (std::uint32_t v : t.v) wrongSide += !radialOf(b.vertices[v], static_cast<std::size_t>(std::countr_zero(common)));
      }
    }
    EXPECT_GT(corners, 0);
    EXPECT_EQ(off, 0) << "corners off every sphere, of " << corners;
    EXPECT_EQ(buried, 0) << "corners inside a sphere, of " << corners;
    EXPECT_EQ(tilted, 0) << "corners whose normal is no radial direction, of " << corners;
    EXPECT_EQ(wrongSide, 0) << "corners with another sphere's normal than their triangle's";
    if (c.balls.size() > 1 && c.kind != SurfaceKind::SolventExcluded) {
      EXPECT_GT(creased, 0) << "no corner on a crease";
    }
  }
}

TEST(SurfaceBuilder, AwkwardInputsStillGiveClosedMeshes) {
  const double r = 1.6;
  const double far = 1.0e14;  // 10 km in angstroms
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    double area;
  };
  const std::vector<Case> cases = {
      {"coincident atoms", {{r, 1, 2, 3}, {r, 1, 2, 3}, {r, 1, 2, 3}}, 4 * kPi * r * r},
      {"10 km from the origin", {{r, far, -far, far + 0.5}}, 4 * kPi * r * r},
      {"zero radius atom", {{r, 0, 0, 0}, {0, 0.3, 0, 0}}, 4 * kPi * r * r},
      {"apart", {{r, 0, 0, 0}, {r, 20, 0, 0}}, 8 * kPi * r * r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshStats s = mesh(c.balls, SurfaceKind::SolventExcluded, 1.4, 0.15);
    expectClosedOriented(s);
    EXPECT_NEAR(s.area, c.area, 0.01 * c.area);
  }
}

// A probe that touches four or more atoms at once, as over the middle of a
// square or a regular ring of equal atoms, sits where several triple points
// coincide. The mesh must match that of the same figure moved by a millionth
// of an angstrom, where the triple points come apart.
TEST(SurfaceBuilder, ProbeTouchingManyAtomsAtOnceKeepsItsPatch) {
  struct Case {
    const char* name;
    std::vector<Ball> balls;
    double probe;
  };
  std::vector<Ball> square, cube, ring;
  for (int i = 0; i < 8; ++i) {
    Ball b{1.6, 3.0 * (i & 1), 3.0 * (i >> 1 & 1), 3.0 * (i >> 2)};
    if (i < 4) square.push_back({1.5, b.x, b.y, 0});
    cube.push_back(b);
  }
  for (int k = 0; k < 6; ++k)
    ring.push_back({1.6, 3.2 * std::cos(k * kPi / 3), 3.2 * std::sin(k * kPi / 3), 0});
  const std::vector<Case> cases = {{"square", square, 1.4}, {"cube", cube, 1.4}, {"ring", ring, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ball> moved = c.balls;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      moved[i].x += 1e-6 * std::sin(7.0 * i + 1);
      moved[i].y += 1e-6 * std::cos(5.0 * i + 2);
    }
    MeshStats exact = mesh(c.balls, SurfaceKind::SolventExcluded, c.probe, 0.35);
    MeshStats apart = mesh(moved, SurfaceKind::SolventExcluded, c.probe, 0.35);
    expectClosedOriented(exact);
    EXPECT_EQ(exact.euler(), apart.euler());
    EXPECT_NEAR(exact.area, apart.area, 0.002 * apart.area);
  }
}

TEST(SurfaceBuilder, CavityIsKeptAsItsOwnComponent) {
  // A shell of atoms around an empty centre big enough for a probe: the inner
  // surface survives as a second component (Euler characteristic 2 + 2).
  std::vector<Ball> shell;
  const double R = 5.0;
  for (int i = 0; i < 60; ++i) {
    double z = 1 - (2 * i + 1) / 60.0, rr = std::sqrt(1 - z * z), phi = i * 2.399963229728653;
    shell.push_back({1.8, R * rr * std::cos(phi), R * rr * std::sin(phi), R * z});
  }
  MeshStats s = mesh(shell, SurfaceKind::SolventExcluded, 1.0, 0.3);
  expectClosedOriented(s);
  EXPECT_EQ(s.euler(), 4);
}

// Blocks are meshed in any order and the lists of touched blocks are made in
// parts and merged: the bytes are the same for every thread count, also for
// inputs large enough to be split (over 2048 spheres here).
TEST(SurfaceBuilder, SameMeshWhateverTheThreadCount) {
  std::vector<Ball> small, large;
  for (int i = 0; i < 40; ++i) small.push_back({1.5 + 0.01 * i, 1.3 * (i % 4), 1.1 * (i / 4 % 3), 0.9 * (i / 12)});
  for (int i = 0; i < 2100; ++i)  // a few triangles each at this spacing
    large.push_back({1.0 + 0.003 * (i % 7), 2.6 * (i % 15) + 0.2 * std::sin(i), 2.6 * (i / 15 % 14), 2.6 * (i / 210)});
  struct Case {
    const char* name;
    const std::vector<Ball>& balls;
    SurfaceKind kind;
    double h;
  };
  const Case cases[] = {{"small ses", small, SurfaceKind::SolventExcluded, 0.3},
                        {"large vdw", large, SurfaceKind::VanDerWaals, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Sphere> sp = spheresOf(c.balls);
    std::string one = formatTriangles(buildSurface(sp, requestFor(c.kind, 1.4, c.h, 1)), sp, 1);
    EXPECT_EQ(one, formatTriangles(buildSurface(sp, requestFor(c.kind, 1.4, c.h, 5)), sp, 3));
    EXPECT_FALSE(one.empty());
    if (&c.balls == &small) expectClosedOriented(meshStats(one));
  }
}

// Every position, normal, corner and tag of two meshes, compared bit for bit.
void expectSameBits(const Mesh& a, const Mesh& b) {
  ASSERT_EQ(a.blocks.size(), b.blocks.size());
  for (std::size_t k = 0; k < a.blocks.size(); ++k) {
    const BlockMesh &x = a.blocks[k], &y = b.blocks[k];
    ASSERT_EQ(x.vertices.size(), y.vertices.size()) << "block " << k;
    ASSERT_EQ(x.triangles.size(), y.triangles.size()) << "block " << k;
    for (std::size_t v = 0; v < x.vertices.size(); ++v) {
      ASSERT_EQ(std::memcmp(&x.vertices[v].pos, &y.vertices[v].pos, sizeof(Vec3)), 0)
          << "block " << k << " vertex " << v;
      ASSERT_EQ(std::memcmp(x.vertices[v].normal, y.vertices[v].normal, sizeof x.vertices[v].normal), 0);
    }
    for (std::size_t t = 0; t < x.triangles.size(); ++t) {
      ASSERT_EQ(x.triangles[t].atom, y.triangles[t].atom) << "block " << k << " triangle " << t;
      ASSERT_EQ(std::memcmp(x.triangles[t].v, y.triangles[t].v, sizeof x.triangles[t].v), 0);
    }
  }
}

// The AVX2 scans and the portable ones must agree exactly, or the output
// would depend on the processor.
TEST(SurfaceBuilder, SameMeshWhicheverFormOfTheScansRuns) {
  if (!avx2ScansAvailable()) GTEST_SKIP() << "this processor runs the portable scans only";
  std::vector<Sphere> sp = spheresOf(clusterOf({60, 5, 4, 1.2, 0.013, {1.4, 1.3, 1.2}}));
  struct Case {
    SurfaceKind kind;
    double probe, spacing;
  };
  for (Case c : {Case{SurfaceKind::SolventExcluded, 1.4, 0.35}, Case{SurfaceKind::SolventExcluded, 3.0, 0.75},
                 Case{SurfaceKind::VanDerWaals, 1.4, 0.35}, Case{SurfaceKind::SolventAccessible, 1.4, 0.5}}) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " probe " << c.probe);
    SurfaceRequest req;
    req.kind = c.kind;
    req.probe = c.probe;
    req.spacing = c.spacing;
    req.threads = 2;
    Mesh fastest = buildSurface(sp, req);
    req.scans = Scans::Portable;
    expectSameBits(fastest, buildSurface(sp, req));
  }
}

TEST(SurfaceBuilder, NoSpheresGiveNoTriangles) {
  EXPECT_EQ(mesh({}, SurfaceKind::SolventExcluded, 1.4, 0.5).triangles, 0);
  EXPECT_EQ(mesh({{0, 0, 0, 0}}, SurfaceKind::VanDerWaals, 1.4, 0.5).triangles, 0);
}

}  // namespace
}  // namespace surf
