#include "driver/converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "output/output_sink.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "scene/surface_groups.h"
#include "surface/surface_input.h"
#include "vrml/world.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

// What a converter loaded from path, with or without the bond pass, makes in
// displayMode: the console and the world, or in SURFACE the spheres it hands
// to surf (the rest of that world is surf's).
std::string conversion(const fs::path& path, int displayMode, bool withBonds, const fs::path& scratch) {
  std::ostringstream console;
  Converter converter(path.c_str(), console, withBonds);
  converter.style.enableBackground();
  if (displayMode == Surface) {
    EXPECT_TRUE(writeSurfaceInput(*converter.molecule, surfaceSpheres(*converter.molecule, converter.style), scratch));
    return console.str() + testing::readFile(scratch);
  }
  auto sink = std::make_unique<StringSink>();
  StringSink& text = *sink;
  converter.convert(std::move(sink), displayMode);
  return console.str() + text.text();
}

// The driver loads without the bond pass exactly where no byte of the
// console or the world would show it: in every display mode its conversion
// is the one with the bond pass, and the modes it runs the pass for are those
// where leaving it out changes the world.
TEST(Converter, TheBondPassIsLeftOutExactlyWhereNothingShowsIt) {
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
  for (int mode : {0, int(Spacefill), int(BallAndStick), int(Wireframe), int(Surface), 5}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    bool passShows = false;
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.string());
      const std::string withPass = conversion(input, mode, true, dir / "with");
      EXPECT_EQ(conversion(input, mode, drawsBonds(mode), dir / "driver"), withPass);
      passShows = passShows || conversion(input, mode, false, dir / "without") != withPass;
    }
    EXPECT_EQ(drawsBonds(mode), passShows);
  }
}

// A lone ligand has no polymer to draw as a cartoon: CARTOON draws its
// atoms as ball and stick, says so, and succeeds.
TEST(Converter, CartoonOfALoneLigandIsItsBallsAndSticks) {
  const fs::path haem = testing::realPdbFile("hem.pdb");
  if (haem.empty()) GTEST_SKIP() << testing::noRealPdbFile("hem.pdb");
  testing::TempDir dir;
  const std::string world = conversion(haem, 5, true, dir / "unused");
  EXPECT_NE(world.find("DEBUG: No polymer chain: CARTOON draws the 75 atoms beside it as ball and stick.\n"
                       "#VRML V2.0 utf8\n"),
            std::string::npos);
  EXPECT_EQ(world.find("IndexedFaceSet"), std::string::npos);
  EXPECT_NE(world.find("DEF Fe Shape"), std::string::npos);
}

}  // namespace
}  // namespace molworld
