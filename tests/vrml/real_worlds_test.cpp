// Worlds of real structures, with the bonds the loader finds, read by a real
// VRML parser. Kept to medium files so that the parser's time stays low.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"
#include "vrml/world.h"

namespace molworld {
namespace {

TEST(RealWorlds, SpheresAndCylindersParse) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::TempDir dir;
  testing::RealPdbFiles files = testing::realPdbFiles({"1crn.pdb", "4hhb.pdb", "1gzm.pdb", "7DDO.pdb.gz"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  for (const std::filesystem::path& input : files.found) {
    for (int mode : {Spacefill, BallAndStick}) {
      SCOPED_TRACE(input.filename().string() + " in mode " + std::to_string(mode));
      std::ostringstream console;
      Converter converter(input.c_str(), console);
      converter.enableBackground();
      EXPECT_EQ(testing::worldComplaints(converter, mode, dir / "world.wrl.gz"), "");
    }
  }
}

}  // namespace
}  // namespace molworld
