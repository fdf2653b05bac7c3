#include "vrml/spacefill.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "driver/converter.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"
#include "vrml/world.h"

namespace molworld {
namespace {

TEST(Spacefill, EachElementAtItsOwnRadius) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  testing::placeAtoms(*converter.molecule, {{'N', 0, 0, 0}, {'P', 0, 0, 0}, {'N', 0, 0, 0}});
  StringSink& text = testing::captureOutput(*converter.molecule);
  writeSpacefill(converter);
  std::string world = text.text();
  EXPECT_NE(world.find("DEF N Shape"), std::string::npos);
  EXPECT_NE(world.find("\t\t\t\tradius    0.750000\n"), std::string::npos);
  EXPECT_NE(world.find("\t\t\t\tradius    1.230000\n"), std::string::npos);
  EXPECT_NE(world.find("\t\tUSE N\n"), std::string::npos);
}

// The program itself, run where a textures folder holds two images: the
// worlds point at them and still parse.
TEST(SpacefillRealFiles, TexturedWorldsFromTheProgramParse) {
  SKIP_WITHOUT_VRML_PARSER();
  std::filesystem::path input = testing::realPdbFile("1a1p.pdb");
  if (input.empty()) GTEST_SKIP() << testing::noRealPdbFile("1a1p.pdb");
  testing::TempDir dir;
  mkdir((dir / "textures").c_str(), 0755);
  testing::writeFile(dir / "textures" / "carbon.png", testing::tinyPng());
  testing::writeFile(dir / "textures" / "hbond.png", testing::tinyPng());
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(mode);
    auto run = testing::runMolworld({input.string(), "world.wrl.gz", mode}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::string world = testing::readGzipFile(dir / "world.wrl.gz");
    EXPECT_NE(world.find("\t\t\t\turl \"textures/carbon.png\"\n"), std::string::npos);
    EXPECT_NE(world.find("diffuseColor 0.900000 0.100000 0.100000"), std::string::npos);  // oxygen
    EXPECT_EQ(testing::vrmlParserComplaints(dir / "world.wrl.gz"), "");
  }
}

}  // namespace
}  // namespace molworld
