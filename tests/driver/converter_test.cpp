#include "driver/converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "output/output_sink.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "surface/surface_group.h"
#include "surface/surface_input.h"
#include "vrml/world.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

// What a converter loaded from path gives in the modes that draw no bonds:
// the console, the frame, the SPACEFILL world and the spheres for surf.
std::string worldsWithoutBondDrawing(const fs::path& path, bool withBonds, const fs::path& scratch) {
  std::ostringstream console;
  std::string all;
  for (int mode : {0, int(Spacefill)}) {
    Converter converter(path.c_str(), console, withBonds);
    converter.enableBackground();
    auto sink = std::make_unique<StringSink>();
    StringSink& text = *sink;
    converter.convert(std::move(sink), mode);
    all += text.text();
  }
  Converter converter(path.c_str(), console, withBonds);
  SurfaceGroupTable groups = surfaceGroups(converter);
  EXPECT_TRUE(writeSurfaceInput(*converter.molecule, groups, scratch));
  return console.str() + all + testing::readFile(scratch);
}

// The bond pass is left out where the world draws no bond: it changes
// nothing there, neither the console nor a byte of a world.
TEST(Converter, LeavingOutTheBondPassChangesNoWorldThatDrawsNoBonds) {
  for (int mode : {0, 1, 2, 3, 4, 5})
    EXPECT_EQ(drawsBonds(mode), mode == BallAndStick || mode == Wireframe) << mode;
  std::ostringstream console;
  const fs::path ubiquitin = fs::path(SOURCE_DIR) / "examples/1ubq.pdb";
  EXPECT_EQ(Converter(ubiquitin.c_str(), console, true).molecule->atoms[0].bonds[Inferred][0], 1);
  EXPECT_EQ(Converter(ubiquitin.c_str(), console, false).molecule->atoms[0].bonds[Inferred][0], kEmptySlot);
  testing::TempDir dir;
  std::vector<fs::path> inputs = {ubiquitin};
  // Files with CONECT records and struct_conn rows.
  testing::RealPdbFiles files = testing::realPdbFiles({"4hhb.pdb", "1LCD.cif.gz", "7DDO.pdb.gz"});
  if (!files.missing.empty()) std::cout << "not checked: " << files.missing << '\n';
  inputs.insert(inputs.end(), files.found.begin(), files.found.end());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::string withBonds = worldsWithoutBondDrawing(input, true, dir / "with");
    EXPECT_EQ(worldsWithoutBondDrawing(input, false, dir / "without"), withBonds);
    EXPECT_NE(withBonds.find("USE C"), std::string::npos);
  }
}

}  // namespace
}  // namespace molworld
