// SURFACE worlds end to end: the built binary in a fresh folder, with a
// stand-in ./surf (a shell script) that records what it was given.
#include "surface/surface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_support.h"
#include "support/vrml_parser.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::readGzipFile;
using testing::runMolworld;

// Records its arguments and its input, then runs body.
void installSurf(const fs::path& dir, const std::string& body) {
  // The arguments go one to a line, and the input is copied before body runs, so both records
  // exist even when body exits with an error or writes no triangles.
  testing::writeFile(dir / "surf",
                     "#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > argv.txt\n"
                     "cat tmp4surf > input.txt\n" +
                         body);
  ::chmod((dir / "surf").c_str(), 0755);
}

// Eight faces around each sphere: corners at the radius along the axes,
// normals along the axes.
constexpr const char* kOctahedra =
    "awk '{ for (sx = -1; sx <= 1; sx += 2) for (sy = -1; sy <= 1; sy += 2) for (sz = -1; sz <= 1; sz += 2)\n"
    "  print $1, $3 + sx * $2, $4, $5, sx, 0, 0, $3, $4 + sy * $2, $5, 0, sy, 0, $3, $4, $5 + sz * $2, 0, 0, "
    "sz"
    " }' tmp4surf > tmp4surf.tri\n";

// Each test gets its own folder holding a five-atom molecule, two ready-made triangles and the
// text of a world without any surface. Tests install their own ./surf, run the binary there and
// compare the world with that frame: it must begin with the frame, and the shapes after it are
// counted.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O, C, N, C and a zinc atom: spheres C 0-2, N 2-3, O 3-4.
    testing::writeFile(dir / "five.pdb",
                       testing::atomLine(" O  ", 1, 2, 3) + testing::atomLine(" CA ", 12.345, -3.2, 0.5) +
                           testing::atomLine(" N  ", 7, 8, 9) + testing::atomLine(" CB ", 4, 0, -1) +
                           testing::atomLine(" ZN ", 4, 4, 4) + "END\n");
    // Each record is a sphere index, then three corners of position and normal, 18 reals. Index 0
    // falls in the carbon range 0-2 and index 3 in the oxygen range 3-4, so these two triangles
    // give two shapes.
    testing::writeFile(dir / "prepared.tri",
                       "0 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n"
                       "3 -1 -2 -3 0 0 -1 -4 -5 -6 0 -1 0 -7 -8 -9 -1 0 0\n");
    // The world of a surface without triangles: the frame alone.
    installSurf(dir.path(), ": > tmp4surf.tri\n");
    // An empty triangle file still counts as a successful conversion; only a file that is absent
    // makes it fail.
    ASSERT_EQ(runMolworld({"five.pdb", "frame.wrl.gz", "4"}, dir.path()).exitCode, 0);
    frame = readGzipFile(dir / "frame.wrl.gz");
    ASSERT_EQ(shapes(frame), 0u);
    // Leftovers of this first run would mislead the tests: an old argv.txt, for one, would look as
    // if surf had run where it must not.
    for (const char* made : {"surf", "argv.txt", "input.txt", "tmp4surf", "tmp4surf.tri"}) fs::remove(dir / made);
  }

  std::size_t shapes(const std::string& world) {
    std::size_t n = 0;
    for (std::size_t at = world.find("Shape {\n"); at != std::string::npos;
         at = world.find("Shape {\n", at + 1))
      ++n;
    return n;
  }

  testing::TempDir dir;
  std::string frame;
};

TEST_F(SurfaceTest, SurfGetsItsArgumentsAndSpheresAndOnlyItsStderrShows) {
  installSurf(dir.path(),
              "cp prepared.tri tmp4surf.tri\necho 'chatter on stdout'\necho 'chatter on stderr' >&2\n");
  auto result = runMolworld({"five.pdb", "w.wrl.gz", "4"}, dir.path());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(readFile(dir / "argv.txt"), "-W\n1\ntmp4surf\n");
  // Four lines for five atoms: the zinc has no sphere. The second carbon moves ahead of the
  // nitrogen because spheres are numbered group by group.
  EXPECT_EQ(readFile(dir / "input.txt"),
            "0 0.91 12.345 -3.2 0.5\n"
            "1 0.91 4 0 -1\n"
            "2 0.75 7 8 9\n"
            "3 0.65 1 2 3\n");
  // What surf prints on its standard output is dropped, while its standard error reaches the
  // caller unchanged, as the check of result.err shows.
  EXPECT_EQ(result.out.find("chatter"), std::string::npos);
  EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\nSuccessful conversion.\n"),
            std::string::npos);
  EXPECT_EQ(result.err, "chatter on stderr\n");
  std::string world = readGzipFile(dir / "w.wrl.gz");
  ASSERT_EQ(world.substr(0, frame.size()), frame);
  // The nitrogen sphere has no triangle in prepared.tri, so its group adds no shape.
  EXPECT_EQ(shapes(world), 2u);
  EXPECT_LT(world.find("diffuseColor 0.300000 0.300000 0.300000"),
            world.find("diffuseColor 0.900000 0.100000 0.100000"));
  // Both scratch files stay.
  EXPECT_TRUE(fs::exists(dir / "tmp4surf"));
  EXPECT_TRUE(fs::exists(dir / "tmp4surf.tri"));
}

TEST_F(SurfaceTest, NoTriangleFileIsAFailedConversion) {
  const std::string failed =
      "DEBUG: PDB file successfully loaded.\nSurf error.\nERROR: Trouble with surface program.\n";
  // One row per way surf can end. The shapes count also tells whether tmp4surf.tri should be there
  // afterwards, since a failed run must leave none.
  struct Case {
    const char* name;
    const char* surf;  // none: no ./surf, and none beside molworld
    std::string console;
    int exitCode;
    std::size_t shapes;
  };
  std::vector<Case> cases = {
      {"writes nothing, an earlier run's file is removed", "echo 'no surface' >&2\n", failed, 2, 0},
      {"exits non-zero without triangles", "exit 3\n", failed, 2, 0},
      // The exit status is not examined: triangles of this run make a surface.
      {"exits non-zero after writing triangles", "cp prepared.tri tmp4surf.tri\nexit 3\n",
       "DEBUG: PDB file successfully loaded.\nSuccessful conversion.\n", 0, 2},
      {"is missing", nullptr, failed, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "surf");
    if (c.surf != nullptr) installSurf(dir.path(), c.surf);
    // Valid triangles of a supposed earlier run are planted before each case. If they were not
    // removed before surf starts, the failing cases would turn them into a surface and report
    // success. The last row shows that they go even when no surf can be started.
    fs::copy_file(dir / "prepared.tri", dir / "tmp4surf.tri", fs::copy_options::overwrite_existing);
    fs::remove(dir / "w.wrl.gz");
    // The copy sits in a folder without a surf beside it. The built binary could find one next to
    // itself and run that, so the missing case would not be tested.
    std::string molworld = c.surf != nullptr ? MOLWORLD_BIN : testing::copyMolworld(dir / "alone").string();
    auto result = testing::runProgram(molworld, {"five.pdb", "w.wrl.gz", "4"}, dir.path());
    EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(fs::exists(dir / "tmp4surf.tri"), c.shapes > 0);
    // A failed surface writes no world.
    ASSERT_EQ(fs::exists(dir / "w.wrl.gz"), c.exitCode == 0);
    // There is no world to read after a failure, as the check above has just confirmed.
    if (c.exitCode != 0) continue;
    std::string world = readGzipFile(dir / "w.wrl.gz");
    EXPECT_EQ(world.substr(0, frame.size()), frame);
    EXPECT_EQ(shapes(world), c.shapes);
  }
}

TEST_F(SurfaceTest, ScratchFileThatCannotBeCreatedStopsBeforeSurf) {
  installSurf(dir.path(), "cp prepared.tri tmp4surf.tri\n");
  // A folder of that name makes creating the sphere file fail, whatever rights the user running
  // the test has.
  fs::create_directory(dir / "tmp4surf");
  auto result = runMolworld({"five.pdb", "w.wrl.gz", "4"}, dir.path());
  // The ERROR line follows the load message directly, without the "Surf error." line that a failed
  // surf run prints between them.
  EXPECT_NE(result.out.find("DEBUG: PDB file successfully loaded.\nERROR: Trouble with surface program.\n"),
            std::string::npos);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir / "argv.txt"));  // surf never ran
  EXPECT_FALSE(fs::exists(dir / "w.wrl.gz"));
}

TEST_F(SurfaceTest, AFailedLoadRunsNoSurf) {
  // This surf would leave argv.txt if it were started, so the file's absence below proves that the
  // failed load stopped the conversion first.
  installSurf(dir.path(), "true\n");
  auto result = runMolworld({"missing.pdb", "w.wrl.gz", "4"}, dir.path());
  EXPECT_NE(result.out.find("DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with input file.\n"),
            std::string::npos)
      << result.out;
  EXPECT_FALSE(fs::exists(dir / "argv.txt"));
  EXPECT_FALSE(fs::exists(dir / "w.wrl.gz"));
}

TEST_F(SurfaceTest, ClosedMeshesLoadInARealVrmlParser) {
  SKIP_WITHOUT_VRML_PARSER();
  installSurf(dir.path(), kOctahedra);
  mkdir((dir / "textures").c_str(), 0755);
  // The file is empty, yet its name must appear in the world: the texture is referred to by url,
  // and its presence in the folder is enough for that.
  testing::writeFile(dir / "textures" / "nitrogen.png", "");  // a textured group too
  auto result = runMolworld({"five.pdb", "w.wrl.gz", "4"}, dir.path());
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::string world = readGzipFile(dir / "w.wrl.gz");
  // Four spheres with eight faces each make 32 triangles, gathered into one shape per element:
  // carbon, nitrogen and oxygen. The two carbons share a shape.
  EXPECT_EQ(shapes(world), 3u);
  EXPECT_NE(world.find("url \"textures/nitrogen.png\""), std::string::npos);
  EXPECT_EQ(testing::vrmlParserComplaints(dir / "w.wrl.gz"), "");
}

TEST_F(SurfaceTest, RealSurfOnUbiquitin) {
  const std::string surf = SURF_BIN;
  if (surf.empty())
    GTEST_SKIP() << "the surf program is not built in this tree: SURFACE is checked with a stand-in only";
  SKIP_WITHOUT_VRML_PARSER();
  // copy_file carries the permission bits over, so the copy can be executed without a chmod,
  // unlike the scripts written by installSurf.
  fs::copy_file(surf, dir / "surf");
  fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "1ubq.pdb", dir / "1ubq.pdb");
  auto result = runMolworld({"1ubq.pdb", "w.wrl.gz", "4"}, dir.path());
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  std::string world = readGzipFile(dir / "w.wrl.gz");
  EXPECT_GE(shapes(world), 4u);  // C, N, O and S of a protein
  EXPECT_EQ(testing::vrmlParserComplaints(dir / "w.wrl.gz"), "");
}

}  // namespace
}  // namespace molworld
