// The command line, run as a user runs it: the built binary in a fresh folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "driver/version.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"

namespace molworld {
namespace {

using testing::atomLine;
using testing::readGzipFile;
using testing::runMolworld;
using testing::TempDir;

// Compares the built binary's whole console output, exit code and written files with what is
// expected. The expected text is pieced together: a conversion prints the banner, its status lines
// and the closing, the usage text starts with the banner but has no closing, and the version
// stands alone. Each RunTest starts in a fresh folder with a two-atom structure; the colour test
// reads the larger 1ubq.pdb from the examples instead. Exit code 1 means a wrong number of
// arguments, 2 a conversion that was refused or failed.
const std::string kBanner =
    std::string(" * molworld ") + kVersion + "\n * Turns a PDB or mmCIF structure into a VRML 2.0 world.\n";
// Ends the output of every conversion attempt, failed ones included, but not the usage or version
// text.
const std::string kClosing =
    "Please report any bugs or improvements to:\n\tmolworld-bugs@example.org or\n"
    "\thttps://example.org/molworld/issues\n";

// Follows the banner directly, with no DEBUG line between: an unknown mode is refused before the
// structure is loaded.
const std::string kUnknownMode =
    "ERROR: Unknown display mode (1-5, SPACEFILL, BALLANDSTICK, WIREFRAME, SURFACE or CARTOON).\n";

// The classic usage lines as they always were, then every option with its values.
std::string usage(const std::string& program) {
  // The program appears as the path it was started by, so callers pass MOLWORLD_BIN. The text is
  // compared whole, and a new or reworded option must be changed here too.
  return kBanner + " USAGE:\n\t" + program +
         " pdbfile vrmlfile displaymode\n\n\tdisplaymode = 1 --> SPACEFILL\n\t\t      2 --> BALLANDSTICK\n"
         "\t\t      3 --> WIREFRAME\n\t\t      4 --> SURFACE\n\t\t      5 --> CARTOON\n\nThis is only a demo. Check the "
         "documentation for more information.\n\n"
         "\tdisplaymode may also be named: spacefill, ballandstick, wireframe, surface, cartoon.\n"
         "\tvrmlfile ending in .glb is written as glTF 2.0 binary, in .stl as binary STL.\n\n"
         "OPTIONS (before, between or after the three arguments):\n"
         "\t--color SCHEME, --colour SCHEME\n"
         "\t\t  element    by element (the default)\n"
         "\t\t  chain      by chain, in PyMOL's cycle of chain colours\n"
         "\t\t  secondary  helix red, strand yellow, the rest green (or: ss)\n"
         "\t\t  bfactor    blue, white, red from the lowest B-factor to the highest (or: b)\n"
         "\t\t  rainbow    blue to red from each chain's N to C terminus (or: spectrum)\n"
         "\t\t  An STL world has no colours: it is the same in every scheme.\n"
         "\t--look LOOK\n"
         "\t\t  classic    molworld's own colours and sizes (the default)\n"
         "\t\t  standard   Jmol's CPK colours, van der Waals radii, SURFACE\n"
         "\t\t             without waters and ions\n"
         "\t--scale MM\tmillimetres per angstrom in .glb and .stl worlds\n"
         "\t\t\t(.glb 10, .stl 1)\n"
         "\t-h, --help\tthis text (as the one argument)\n"
         "\t--version\tthe version (as the one argument)\n\n";
}

// The lines of a load that worked. They come before the outcome, so they are also expected when
// only the output fails.
std::string loaded(int atoms) {
  return "DEBUG: Total atoms = " + std::to_string(atoms) +
         "\nDEBUG: Got atom list.\nDEBUG: PDB file successfully loaded.\n";
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeFile(dir / "two.pdb", atomLine(" CA ", 1, 2, 3) + atomLine(" O  ", 4, 5, 6) + "END\n");
  }
  TempDir dir;
};

// Two arguments are still one short, so out.wrl.gz, though named, must not be created.
TEST_F(RunTest, TooFewArgumentsPrintUsage) {
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"two.pdb", "out.wrl.gz"}}) {
    auto result = runMolworld(args, dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, usage(MOLWORLD_BIN));
    EXPECT_EQ(result.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wrl.gz"));
}

// A help or version request counts only as the sole argument. Among two it is one argument too
// few, and among three it is taken by its position, as a file name or a display mode.
TEST_F(RunTest, HelpAndVersionAloneAndAsPlainArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
  };
  const std::string version = std::string("molworld ") + kVersion + "\n";
  // No row here both exits with 0 and has three arguments, so none may leave a world. With
  // "--help" as pdbfile the run gets as far as looking for a file of that name and fails on the
  // input.
  std::vector<Case> cases = {
      {"--help", {"--help"}, usage(MOLWORLD_BIN), 0},
      {"-h", {"-h"}, usage(MOLWORLD_BIN), 0},
      {"--version", {"--version"}, version, 0},
      {"--help with one more is too few", {"--help", "w.wrl.gz"}, usage(MOLWORLD_BIN), 1},
      {"--version with one more is too few", {"--version", "two.pdb"}, usage(MOLWORLD_BIN), 1},
      {"-v is no request", {"-v"}, usage(MOLWORLD_BIN), 1},
      {"--help as pdbfile converts",
       {"--help", "w.wrl.gz", "1"},
       kBanner + "DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with input file.\n" + kClosing,
       2},
      {"--version as displaymode is an unknown mode",
       {"two.pdb", "w.wrl.gz", "--version"},
       kBanner + kUnknownMode + kClosing,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the output so that the existence check speaks of this case alone.
    std::filesystem::remove(dir / "w.wrl.gz");
    auto result = runMolworld(c.args, dir.path());
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, "");
    // Only a conversion that succeeds writes a world.
    EXPECT_EQ(std::filesystem::exists(dir / "w.wrl.gz"), c.exitCode == 0 && c.args.size() == 3);
  }
}

TEST_F(RunTest, StatusesMessagesAndExitCodes) {
  // A directory under an input's name: it exists but cannot be read as a file, and must be
  // reported like a missing input.
  mkdir((dir / "textures").c_str(), 0755);
  testing::writeFile(dir / "empty.pdb", "HEADER    NOTHING\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
  };
  // When input and output are both bad, the failed load still prints its DEBUG line, but the one
  // ERROR names the output. A file that can be read but holds no atoms gets the format error
  // rather than the input one.
  std::vector<Case> cases = {
      {"success", {"two.pdb", "w.wrl.gz", "1"}, loaded(2) + "Successful conversion.\n", 0},
      {"extra arguments ignored", {"two.pdb", "w.wrl.gz", "1", "extra"}, loaded(2) + "Successful conversion.\n", 0},
      {"no atom records", {"empty.pdb", "w.wrl.gz", "1"},
       "DEBUG: PDB NOT file successfully loaded.\nERROR: Invalid PDB format.\n", 2},
      {"missing input", {"missing.pdb", "w.wrl.gz", "1"},
       "DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with input file.\n", 2},
      {"input is a directory", {"textures", "w.wrl.gz", "1"},
       "DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with input file.\n", 2},
      {"output folder missing", {"two.pdb", "no/such/w.wrl.gz", "1"},
       loaded(2) + "ERROR: Trouble with output file.\n", 2},
      {"both missing reports the output", {"missing.pdb", "no/such/w.wrl.gz", "1"},
       "DEBUG: PDB NOT file successfully loaded.\nERROR: Trouble with output file.\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = runMolworld(c.args, dir.path());
    // The whole output is compared, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(result.out, kBanner + c.out + kClosing);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(RunTest, DisplayModeIsANumberOrAName) {
  // SURFACE needs surf: its word is read as the others are (DisplayMode.*).
  std::string numbered[4];
  // The worlds made by number are the reference for the words below. Index 0 stays empty, since
  // mode 0 marks a refused word in the table.
  for (int mode = 1; mode <= 3; ++mode) {
    ASSERT_EQ(runMolworld({"two.pdb", "w.wrl.gz", std::to_string(mode)}, dir.path()).exitCode, 0);
    numbered[mode] = readGzipFile(dir / "w.wrl.gz");
  }
  struct Case {
    const char* word;
    int mode;  // 0: refused
  };
  // A number is read from the front: "2x" gives 2 and " 3" gives 3, while "6" and "-1" are outside
  // 1 to 5. Names match in any case but must be complete, so "spacefil" is refused.
  const Case cases[] = {{"2x", 2},  {" 3", 3}, {"SpaceFill", 1}, {"ballandstick", 2}, {"WIREFRAME", 3},
                        {"x", 0},   {"0", 0},  {"6", 0},         {"-1", 0},           {"spacefil", 0}};
  const std::string earlier = "#VRML V2.0 utf8\n# the earlier world\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.word + "\"");
    // Planted before each case: a refused word must leave this text untouched, and an accepted one
    // must replace it, as it is not gzip data.
    testing::writeFile(dir / "w.wrl.gz", earlier);
    auto result = runMolworld({"two.pdb", "w.wrl.gz", c.word}, dir.path());
    if (c.mode == 0) {
      EXPECT_EQ(result.out, kBanner + kUnknownMode + kClosing);
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(testing::readFile(dir / "w.wrl.gz"), earlier);
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.out;
      // The decompressed worlds are compared inside EXPECT_TRUE, so a mismatch does not print both
      // of them in full.
      EXPECT_TRUE(readGzipFile(dir / "w.wrl.gz") == numbered[c.mode]);
    }
  }
}

// Coloured by element in the classic look is what no option gives, byte for
// byte, in every mode and format; an STL file has no colours, so a scheme
// changes none of its bytes, while the standard look changes its shapes.
TEST_F(RunTest, ColourOptionsAndTheirDefaults) {
  const std::string example = std::string(SOURCE_DIR) + "/examples/1ubq.pdb";
  // Runs one conversion and returns the raw bytes of its output. Calls reuse the same file name,
  // so each result is read before the next run overwrites it. The exit code is checked with EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  auto world = [&](std::vector<std::string> options, const std::string& name, const char* mode) {
    options.insert(options.end(), {example, name, mode});
    auto result = runMolworld(options, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return testing::readFile(dir / name);
  };
  for (const char* mode : {"1", "2", "3", "4"}) {
    for (const char* name : {"w.wrl.gz", "w.glb", "w.stl"}) {
      // WIREFRAME as STL is refused with exit code 2, which would fail the check inside world.
      if (std::string(mode) == "3" && std::string(name) == "w.stl") continue;
      SCOPED_TRACE(std::string(name) + " in mode " + mode);
      const std::string plain = world({}, name, mode);
      // Raw bytes are compared, so for w.wrl.gz the gzip header must not vary between runs either,
      // for example by carrying the time.
      EXPECT_TRUE(world({"--color", "element", "--look", "classic"}, name, mode) == plain);
      if (std::string(name) != "w.stl") continue;
      EXPECT_TRUE(world({"--color", "rainbow"}, name, mode) == plain);
      EXPECT_FALSE(world({"--look", "standard"}, name, mode) == plain);
    }
  }
}

TEST_F(RunTest, OutputIsGzipAtLevelNine) {
  ASSERT_EQ(runMolworld({"two.pdb", "w.wrl.gz", "1"}, dir.path()).exitCode, 0);
  // Read without decompressing, as the gzip header itself is under test: two magic bytes, with the
  // extra flags at offset 8.
  std::string raw = testing::readFile(dir / "w.wrl.gz");
  // The fixed gzip header is 10 bytes long; stopping here on a shorter file keeps the indexing
  // below within the string.
  ASSERT_GE(raw.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8b);
  EXPECT_EQ(static_cast<unsigned char>(raw[8]), 2);  // XFL 2: maximum compression
}

TEST_F(RunTest, TwoAtomWorldLoadsInARealVrmlParser) {
  // Ends the test as skipped where no VRML parser is available; the parser's silence on the world
  // is the pass condition.
  SKIP_WITHOUT_VRML_PARSER();
  ASSERT_EQ(runMolworld({"two.pdb", "w.wrl.gz", "1"}, dir.path()).exitCode, 0);
  EXPECT_EQ(testing::vrmlParserComplaints(dir / "w.wrl.gz"), "");
}

}  // namespace
}  // namespace molworld
