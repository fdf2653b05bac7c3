// The output's name picks the format; the same console, statuses and
// staging for every format, run as a user runs it.
#include "driver/output_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scene/display_mode.h"
#include "support/glb_reader.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runMolworld;

// Pairs output names and display modes with formats by direct calls, then runs the built binary on
// 1ubq.pdb and checks exit code, console and the files left behind. Each FormatRunTest gets a
// folder of its own holding that one input, so the exact folder listings also show that no staging
// file remains. Refusals and failed writes both end with exit code 2.
TEST(OutputFormat, ByTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    OutputFormat format;
  };
  // Only the last extension counts, so w.glb.gz is VRML, and a bare "glb" has no extension at all.
  // Any name not recognised, the empty one included, falls back to VRML.
  const Case cases[] = {{"w.glb", OutputFormat::Glb},     {"dir/W.GLB", OutputFormat::Glb},
                        {"w.stl", OutputFormat::Stl},     {"w.Stl", OutputFormat::Stl},
                        {"w.wrl.gz", OutputFormat::Vrml}, {"w.wrl", OutputFormat::Vrml},
                        {"glb", OutputFormat::Vrml},      {"w.glb.gz", OutputFormat::Vrml},
                        {"w.stlx", OutputFormat::Vrml},   {"", OutputFormat::Vrml}};
  for (const Case& c : cases) EXPECT_EQ(outputFormatOf(c.path), c.format) << c.path;
  for (int mode : {0, 1, 2, 3, 4}) {
    EXPECT_TRUE(formatHolds(OutputFormat::Glb, mode));
    EXPECT_EQ(formatHolds(OutputFormat::Stl, mode), mode != Wireframe);
  }
}

class FormatRunTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy(fs::path(SOURCE_DIR) / "examples/1ubq.pdb", dir / "1ubq.pdb"); }
  testing::TempDir dir;
};

TEST_F(FormatRunTest, EachFormatWrittenWholeWithTheSameConsole) {
  // The VRML run supplies the reference console: the other formats must print exactly the same, so
  // nothing printed may depend on the output's name or format.
  auto vrml = runMolworld({"1ubq.pdb", "w.wrl.gz", "2"}, dir.path());
  for (const char* name : {"w.glb", "w.STL"}) {
    SCOPED_TRACE(name);
    auto result = runMolworld({"1ubq.pdb", name, "2"}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, vrml.out);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(testing::readGlb(readFile(dir / "w.glb")).problem, "");
  // An STL file opens with an 80-byte header of free text; these are its first 20 characters.
  EXPECT_EQ(readFile(dir / "w.STL").substr(0, 20), "molworld binary STL,");
  EXPECT_EQ(testing::listing(dir.path()), (std::set<std::string>{"1ubq.pdb", "w.wrl.gz", "w.glb", "w.STL"}));
}

// Options before, between or after the three arguments.
TEST_F(FormatRunTest, ScaleSizesGlbAndStlWorlds) {
  // Covers both spellings, "--scale 2.5" and "--scale=2.5", in each position around the plain
  // arguments.
  for (std::vector<std::string> args : {std::vector<std::string>{"--scale", "2.5", "1ubq.pdb", "w.stl", "1"},
                                        {"1ubq.pdb", "--scale=2.5", "w.stl", "1"},
                                        {"1ubq.pdb", "w.stl", "1", "--scale", "2.5"}}) {
    // Without this, the file of the pass before could satisfy the header check below.
    fs::remove(dir / "w.stl");
    auto result = runMolworld(args, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The 48 characters end at the first digit of the scale: 2 for 2.5, where the default of 1
    // would read "= 1".
    EXPECT_EQ(readFile(dir / "w.stl").substr(0, 48), "molworld binary STL, millimetres: 1 angstrom = 2");
  }
  ASSERT_EQ(runMolworld({"1ubq.pdb", "w.glb", "1", "--scale", "5"}, dir.path()).exitCode, 0);
  // glTF measures in metres, so 5 millimetres per angstrom is 0.005 on the root node; the default
  // of 10 would give 0.01.
  EXPECT_EQ(testing::readGlb(readFile(dir / "w.glb")).json["nodes"][0]["scale"][0], 0.005);
}

// A refused run says why, exits 2 and leaves an earlier file as it was.
TEST_F(FormatRunTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* output;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"lines cannot be printed", {"1ubq.pdb", "w.stl", "3"}, "w.stl",
       "ERROR: WIREFRAME cannot be written as STL: lines cannot be printed.\n"},
      {"VRML has no scale", {"--scale", "2", "1ubq.pdb", "w.wrl.gz", "1"}, "w.wrl.gz",
       "ERROR: --scale sizes .glb and .stl worlds; a VRML world is in angstroms.\n"},
      {"a scale that is no number", {"1ubq.pdb", "w.glb", "1", "--scale", "big"}, "w.glb",
       "ERROR: --scale takes a positive number of millimetres per angstrom, not \"big\".\n"},
      {"a scale of nothing", {"1ubq.pdb", "w.glb", "1", "--scale=0"}, "w.glb",
       "ERROR: --scale takes a positive number of millimetres per angstrom, not \"0\".\n"},
      {"a scale with no value", {"1ubq.pdb", "w.glb", "1", "--scale"}, "w.glb",
       "ERROR: --scale needs a number of millimetres per angstrom.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier file is planted so that a refusal which truncates or replaces the output shows
    // up.
    testing::writeFile(dir / c.output, "earlier");
    auto result = runMolworld(c.args, dir.path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    EXPECT_EQ(readFile(dir / c.output), "earlier");
    // The exact listing also catches a temporary file left beside the output.
    EXPECT_EQ(testing::listing(dir.path()), (std::set<std::string>{"1ubq.pdb", c.output}));
    // Cases use different output names, so a file left here would break the next case's listing.
    fs::remove(dir / c.output);
  }
}

// The folder "no" does not exist, so the output cannot be created; both formats must report it
// with the same message.
TEST_F(FormatRunTest, AnOutputThatCannotBeWrittenIsAFailedConversion) {
  for (const char* name : {"no/w.glb", "no/w.stl"}) {
    auto result = runMolworld({"1ubq.pdb", name, "1"}, dir.path());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("ERROR: Trouble with output file.\n"), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace molworld
