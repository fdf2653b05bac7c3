// Worlds of real structures, made by the program as a user runs it, with the
// bonds the loader finds, read by a real VRML parser. Kept to medium files so
// that the parser's time stays low.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/real_files.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"

namespace molworld {
namespace {

// Every drawn mode of each file; WIREFRAME's line sets whole; and, for the
// first file, SPACEFILL and BALLANDSTICK run where a textures folder holds two
// images: the worlds point at them and still parse.
TEST(RealWorlds, EveryDrawnModeParses) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::RealPdbFiles files =
      testing::realPdbFiles({"1a1p.pdb", "1crn.pdb", "4hhb.pdb", "1gzm.pdb", "7DDO.pdb.gz"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  testing::TempDir plain, textured;
  mkdir((textured / "textures").c_str(), 0755);
  testing::writeFile(textured / "textures" / "carbon.png", testing::tinyPng());
  testing::writeFile(textured / "textures" / "hbond.png", testing::tinyPng());
  struct Case {
    const char* mode;
    bool withTextures;
  };
  for (const std::filesystem::path& input : files.found) {
    for (Case c : {Case{"1", false}, Case{"2", false}, Case{"3", false}, Case{"1", true}, Case{"2", true}}) {
      if (c.withTextures && input != files.found.front()) continue;
      SCOPED_TRACE(input.filename().string() + " in mode " + c.mode + (c.withTextures ? " with textures" : ""));
      const std::filesystem::path& dir = c.withTextures ? textured.path() : plain.path();
      testing::RunResult run = testing::runMolworld({input.string(), "world.wrl.gz", c.mode}, dir);
      ASSERT_EQ(run.exitCode, 0) << run.out;
      const std::string world = testing::readGzipFile(dir / "world.wrl.gz");
      if (std::string(c.mode) == "3") testing::expectLineSetsAgree(world);
      if (c.withTextures) {
        EXPECT_NE(world.find("\t\t\t\turl \"textures/carbon.png\"\n"), std::string::npos);
        EXPECT_NE(world.find("diffuseColor 0.900000 0.100000 0.100000"), std::string::npos);  // oxygen
      }
      EXPECT_EQ(testing::vrmlParserComplaints(dir / "world.wrl.gz"), "");
    }
  }
}

// Every colour scheme, and the standard look, in every display mode of a
// few files (waters, five chains, selenium): each world parses, and each
// has the shapes of its colours.
TEST(RealWorlds, EverySchemeAndTheStandardLookParse) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::RealPdbFiles files = testing::realPdbFiles({"1ubq.pdb", "2BEG.pdb.gz", "1A8O.pdb.gz"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  testing::TempDir dir;
  struct Style {
    std::vector<std::string> options;
    const char* shape;  // a DEF that its BALLANDSTICK world holds
  };
  const std::vector<Style> styles = {{{"--color", "chain"}, "DEF bond_chain1 "},
                                     {{"--colour=secondary"}, "DEF bond_other "},
                                     {{"--color", "bfactor"}, "DEF bond_bfactor"},
                                     {{"--color", "rainbow"}, "DEF bond_rainbow0 "},
                                     {{"--look", "standard"}, "DEF bond_C "}};
  for (const std::filesystem::path& input : files.found)
    for (const Style& style : styles)
      for (const char* mode : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(input.filename().string() + " " + style.options[0] + " in mode " + mode);
        std::vector<std::string> args = style.options;
        args.insert(args.end(), {input.string(), "world.wrl.gz", mode});
        testing::RunResult run = testing::runMolworld(args, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::string world = testing::readGzipFile(dir / "world.wrl.gz");
        if (std::string(mode) == "2") {
          EXPECT_NE(world.find(style.shape), std::string::npos);
        }
        if (std::string(mode) == "3") {
          EXPECT_GT(testing::expectLineSetsAgree(world), 0u);
        }
        EXPECT_EQ(testing::vrmlParserComplaints(dir / "world.wrl.gz"), "");
      }
}

}  // namespace
}  // namespace molworld
