#include "stl/stl_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "driver/converter.h"
#include "driver/status.h"
#include "support/cartoon_fixtures.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "support/world_check.h"

namespace molworld {
namespace {

using Corner = std::array<float, 3>;

struct Facet {
  Corner normal;
  std::array<Corner, 3> corners;
};

struct StlFile {
  std::string header;
  std::uint32_t count = 0;
  std::vector<Facet> facets;
};

StlFile parse(const std::string& bytes) {
  StlFile file;
  file.header = bytes.substr(0, 80);
  std::memcpy(&file.count, bytes.data() + 80, 4);
  EXPECT_EQ(bytes.size(), 84 + 50 * std::size_t(file.count));
  for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50) {
    Facet f;
    std::memcpy(f.normal.data(), bytes.data() + at, 12);
    std::memcpy(f.corners.data(), bytes.data() + at + 12, 36);
    file.facets.push_back(f);
  }
  return file;
}

// Every edge of every shell is met once each way: the shells are closed
// and their facets wound alike.
void expectClosedAndWoundAlike(const StlFile& file) {
  std::map<std::pair<Corner, Corner>, int> edges;
  for (const Facet& f : file.facets)
    for (int i = 0; i < 3; ++i) ++edges[{f.corners[i], f.corners[(i + 1) % 3]}];
  int open = 0, doubled = 0;
  for (const auto& [edge, count] : edges) {
    if (count != 1) ++doubled;
    if (!edges.count({edge.second, edge.first})) ++open;
  }
  EXPECT_EQ(open, 0);
  EXPECT_EQ(doubled, 0);
}

class StlWriterTest : public ::testing::Test {
 protected:
  StlFile stl(int mode) {
    StlFile file = parse(testing::worldText(converter, mode, OutputFormat::Stl));
    EXPECT_EQ(converter.status, 0);
    return file;
  }
  std::ostringstream console;
  Converter converter{nullptr, console};
};

TEST_F(StlWriterTest, OneClosedOutwardShellPerSphereInMillimetres) {
  testing::placeAtoms(*converter.molecule, {{'C', 1, 2, 3}, {'X', 0, 0, 0}, {'S', -4, 0, 0}});
  for (double scale : {1.0, 10.0}) {
    SCOPED_TRACE(scale);
    converter.millimetresPerAngstrom = scale;
    StlFile file = stl(Spacefill);
    EXPECT_NE(file.header.rfind("solid", 0), 0u);  // a binary file's header never starts so
    EXPECT_NE(file.header.find("1 angstrom = " + std::to_string(int(scale)) + " mm"), std::string::npos);
    ASSERT_EQ(file.count, file.facets.size());
    ASSERT_EQ(file.count % 2, 0u);  // two spheres of one tessellation each; the X atom has none
    expectClosedAndWoundAlike(file);
    const struct {
      Corner centre;
      double radius;
    } spheres[] = {{{1, 2, 3}, 0.91}, {{-4, 0, 0}, 1.09}};
    std::size_t half = file.facets.size() / 2;
    for (std::size_t f = 0; f < file.facets.size(); ++f) {
      const auto& s = spheres[f / half];
      double facetCentre[3] = {-s.centre[0] * scale, -s.centre[1] * scale, -s.centre[2] * scale};
      for (const Corner& c : file.facets[f].corners) {
        double r = std::sqrt(std::pow(c[0] - s.centre[0] * scale, 2) + std::pow(c[1] - s.centre[1] * scale, 2) +
                             std::pow(c[2] - s.centre[2] * scale, 2));
        EXPECT_NEAR(r, s.radius * scale, 1e-4 * scale);
        for (int k = 0; k < 3; ++k) facetCentre[k] += c[k] / 3.0;
      }
      double out = 0, depth = 0;
      for (int k = 0; k < 3; ++k) out += file.facets[f].normal[k] * facetCentre[k];
      depth = s.radius * scale - out;
      EXPECT_GT(out, 0);                                  // the normal points out
      EXPECT_LE(depth, kStlFacetDepthMillimetres + 1e-4);  // facets no deeper than a printer's layers
    }
  }
}

TEST_F(StlWriterTest, BallsAndCappedSticksAreClosedShells) {
  testing::placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'C', 1.5f, 0.2f, -0.3f}, {'O', 1.5f, 1.4f, 0}});
  converter.molecule->atoms[0].addBond(Inferred, 1);
  converter.molecule->atoms[1].addBond(Inferred, 2);
  StlFile file = stl(BallAndStick);
  expectClosedAndWoundAlike(file);
  // Every corner lies on a ball, or on a stick that runs from atom to atom
  // (its side at the bond radius, its caps centred on the atoms).
  const Atom* a = converter.molecule->atoms.get();
  std::size_t capCentres = 0;
  for (const Facet& f : file.facets)
    for (const Corner& c : f.corners) {
      bool onBall = false, onStick = false;
      for (int i = 0; i < 3; ++i) {
        double d = std::sqrt(std::pow(c[0] - a[i].x, 2) + std::pow(c[1] - a[i].y, 2) + std::pow(c[2] - a[i].z, 2));
        onBall = onBall || std::fabs(d - kBallRadius) < 1e-5;
        capCentres += d < 1e-6;
      }
      for (auto [p, q] : {std::pair{a[0], a[1]}, std::pair{a[1], a[2]}}) {
        double d[3] = {q.x - p.x, q.y - p.y, q.z - p.z}, w[3] = {c[0] - p.x, c[1] - p.y, c[2] - p.z};
        double t = (d[0] * w[0] + d[1] * w[1] + d[2] * w[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double r = 0;
        for (int k = 0; k < 3; ++k) r += std::pow(w[k] - t * d[k], 2);
        onStick = onStick || (t > -1e-6 && t < 1 + 1e-6 && std::sqrt(r) < kBondRadius + 1e-5);
      }
      EXPECT_TRUE(onBall || onStick) << c[0] << " " << c[1] << " " << c[2];
    }
  EXPECT_GT(capCentres, 0u);
  EXPECT_EQ(capCentres % 4, 0u);  // two caps a stick, each a fan round an atom
}

TEST(StlCartoon, EachTriangleAFacetOfTheVerySharedCornersInMillimetres) {
  Scene scene;
  scene.cartoon = testing::tetrahedronCartoon();
  StringSink out;
  ASSERT_TRUE(writeStlWorld(out, scene, StlOptions{2.0}));
  StlFile file = parse(out.text());
  ASSERT_EQ(file.facets.size(), 4u);
  expectClosedAndWoundAlike(file);
  const Facet& first = file.facets[0];  // corners 0, 2, 1: the face on z = 0, seen from below
  EXPECT_EQ(first.corners, (std::array<Corner, 3>{Corner{0, 0, 0}, Corner{0, 2, 0}, Corner{2, 0, 0}}));
  EXPECT_EQ(first.normal, (Corner{0, 0, -1}));
}

TEST_F(StlWriterTest, WireframeIsRefusedAndNothingWritten) {
  testing::placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'C', 1, 0, 0}});
  EXPECT_EQ(testing::worldText(converter, Wireframe, OutputFormat::Stl), "");
  EXPECT_EQ(converter.status, kModeNotInFormat);
}

}  // namespace
}  // namespace molworld

namespace molworld {
namespace {

// What admesh (the STL checker of Debian) says of the file in dir: every
// facet joined to three others, none reversed, the volume on the outer side
// of the normals.
void expectAdmeshFindsItClosed(const testing::TempDir& dir, const char* file) {
  testing::RunResult check = testing::runProgram("/bin/sh", {"-c", std::string("exec admesh ") + file}, dir.path());
  ASSERT_EQ(check.exitCode, 0) << check.err;
  auto field = [&](const std::string& label) {
    std::size_t at = check.out.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    return at == std::string::npos ? std::string() : check.out.substr(at, check.out.find('\n', at) - at);
  };
  EXPECT_EQ(field("Total disconnected facets"), "Total disconnected facets        :     0                   0");
  EXPECT_EQ(field("Facets reversed"), "Facets reversed       :     0");
  EXPECT_EQ(field("Backwards edges"), "Backwards edges       :     0");
  EXPECT_EQ(field("Degenerate facets"), "Degenerate facets     :     0");
  std::string volume = field("Volume   :");
  EXPECT_GT(std::stod(volume.substr(volume.find(':') + 1)), 0);
}

#define SKIP_WITHOUT_ADMESH() \
  if (std::system("command -v admesh >/dev/null 2>&1") != 0) GTEST_SKIP() << "admesh is not installed"

// The SURFACE worlds of real structures, by the real surf.
TEST(StlConsumers, AdmeshFindsRealSurfacesClosed) {
  if (std::string(SURF_BIN).empty()) GTEST_SKIP() << "surf was not built";
  SKIP_WITHOUT_ADMESH();
  testing::TempDir dir;
  std::filesystem::create_symlink(SURF_BIN, dir / "surf");
  for (const char* name : {"1crn.pdb", "4hhb.pdb"}) {
    SCOPED_TRACE(name);
    std::filesystem::path pdb = testing::realPdbFile(name);
    if (pdb.empty()) GTEST_SKIP() << "../shared/pdb is absent";
    ASSERT_EQ(testing::runMolworld({pdb.string(), "s.stl", "4"}, dir.path()).exitCode, 0);
    expectAdmeshFindsItClosed(dir, "s.stl");
  }
}

// The CARTOON worlds of a protein, of DNA with its base sticks, and of
// haemoglobin with its haems beside the chains: every piece closed.
TEST(StlConsumers, AdmeshFindsRealCartoonsClosed) {
  SKIP_WITHOUT_ADMESH();
  testing::RealPdbFiles files = testing::realPdbFiles({"1ubq.pdb", "1bna.pdb", "4hhb.pdb"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  testing::TempDir dir;
  for (const std::filesystem::path& pdb : files.found) {
    SCOPED_TRACE(pdb.filename().string());
    ASSERT_EQ(testing::runMolworld({pdb.string(), "c.stl", "cartoon"}, dir.path()).exitCode, 0);
    expectAdmeshFindsItClosed(dir, "c.stl");
  }
}

}  // namespace
}  // namespace molworld
