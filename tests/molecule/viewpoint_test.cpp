#include "molecule/viewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "driver/converter.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/surface_folder.h"

namespace molworld {
namespace {

const double kHalfField = std::tan(kFieldOfView / 2);

struct Point {
  double x, y, z;
};

// Whether a camera at `at`, looking down -z, sees p in front of it inside
// the given part of its half field (1: the window's edge).
bool inView(const ViewPosition& at, const Point& p, double part) {
  double d = at.z - p.z;
  double limit = part * kHalfField * d * (1 + 1e-12);
  return d > 0 && std::abs(p.x - at.x) <= limit && std::abs(p.y - at.y) <= limit;
}

// The corners of the box moved 2 A outwards on every axis: room for the
// spheres drawn around atoms that lie on its edges.
std::vector<Point> paddedCorners(const BoundingBox& b) {
  std::vector<Point> points;
  for (double x : {b.minX - 2.0, b.maxX + 2.0})
    for (double y : {b.minY - 2.0, b.maxY + 2.0})
      for (double z : {b.minZ - 2.0, b.maxZ + 2.0}) points.push_back({x, y, z});
  return points;
}

TEST(Viewpoint, SeesTheWholeBoxWithAMargin) {
  struct Case {
    const char* name;
    BoundingBox box;  // minX, maxX, minY, maxY, minZ, maxZ; always holding the origin
  };
  const std::vector<Case> cases = {
      {"positive z", {0, 30, 0, 25, 0, 40}},
      {"negative z", {-20, 10, -15, 0, -60, 0}},
      {"straddling z", {-12, 18, -9, 21, -25, 25}},
      {"flat: one plane of z", {-10, 10, -10, 10, 0, 0}},
      {"long in x", {-150, 150, 0, 4, -3, 3}},
      {"long in y", {0, 4, -150, 150, 0, 3}},
      {"far from the origin", {0, 1000, 0, 1000, 0, 1000}},
      {"far below the origin", {-230, 0, -230, 0, -2000, 0}},
      {"one atom at the origin", {0, 0, 0, 0, 0, 0}},
      {"one atom off the origin", {0, 5, -3, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundingBox& b = c.box;
    ViewPosition at = viewpointPosition(b);
    EXPECT_EQ(at.x, (b.minX + b.maxX) * 0.5);
    EXPECT_EQ(at.y, (b.minY + b.maxY) * 0.5);
    // Every padded corner in front of the camera, inside 90% of the half field.
    for (const Point& p : paddedCorners(b))
      EXPECT_TRUE(inView(at, p, 0.9)) << p.x << ' ' << p.y << ' ' << p.z;
    // No farther than that needs: a tenth nearer to the padded box, some
    // corner is outside that part of the field.
    ViewPosition nearer = at;
    nearer.z = b.maxZ + 2.0 + 0.9 * (at.z - b.maxZ - 2.0);
    bool allInside = true;
    for (const Point& p : paddedCorners(b)) allInside = allInside && inView(nearer, p, 0.9);
    EXPECT_FALSE(allInside);
  }
}

// The position of a world's Viewpoint, as its one position line gives it.
ViewPosition positionOf(const std::string& world) {
  ViewPosition at{0, 0, 0};
  std::size_t line = world.find("Viewpoint {\n\tposition ");
  EXPECT_NE(line, std::string::npos);
  if (line != std::string::npos) {
    EXPECT_EQ(std::sscanf(world.c_str() + line + 21, "%lf %lf %lf", &at.x, &at.y, &at.z), 3);
  }
  return at;
}

// SURFACE worlds of the large structures take minutes to make; their
// Viewpoint is written as in the other modes, which the smaller ones show.
constexpr std::int32_t kSurfaceAtoms = 1500;

TEST(Viewpoint, EveryRealWorldOpensWithAllItsAtomsInView) {
  testing::SurfaceFolder folder;
  int worlds = 0;
  for (const std::filesystem::path& input : testing::realPdbCollection()) {
    std::int32_t atoms = 0;
    for (int mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE(input.filename().string() + " mode " + std::to_string(mode));
      if (mode == 4 && (!testing::SurfaceFolder::hasSurf() || atoms > kSurfaceAtoms)) continue;
      testing::Converted converted = testing::convertToText(input.string(), mode);
      const Molecule& m = *converted.converter->molecule;
      atoms = m.atomCount;
      if (atoms == 0) break;  // no world of atoms: the frame only
      ASSERT_EQ(converted.converter->status, 0);
      ViewPosition at = positionOf(converted.world);
      std::int32_t outside = 0;
      for (std::int32_t i = 0; i < m.atomCount; ++i)
        outside += !inView(at, {m.atoms[i].x, m.atoms[i].y, m.atoms[i].z}, 1.0);
      EXPECT_EQ(outside, 0) << "of " << m.atomCount << " atoms";
      ++worlds;
    }
  }
  EXPECT_GE(worlds, 81) << "the files of tests/data and examples/ alone give 81 worlds";
}

TEST(Viewpoint, TheFieldOfViewIsVrmlsDefault) { EXPECT_NEAR(kFieldOfView, M_PI / 4, 1e-6); }

}  // namespace
}  // namespace molworld
