// Worlds of real structures, with the bonds the loader finds, read by a real
// VRML parser. Kept to medium files so that the parser's time stays low.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"
#include "vrml/world.h"

namespace molworld {
namespace {

TEST(RealWorlds, SpheresAndCylindersParse) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::TempDir dir;
  for (const char* name : {"1crn.pdb", "4hhb.pdb", "1gzm.pdb", "7DDO.pdb.gz"}) {
    std::filesystem::path input = testing::sharedPdb(name);
    if (input.empty()) GTEST_SKIP() << "../shared/pdb is absent: real files are not checked";
    for (int mode : {Spacefill, BallAndStick}) {
      SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(mode));
      std::ostringstream console;
      Converter converter(input.c_str(), console);
      converter.style.enableBackground();
      EXPECT_EQ(testing::worldComplaints(converter, mode, dir / "world.wrl.gz"), "");
    }
  }
}

}  // namespace
}  // namespace molworld
