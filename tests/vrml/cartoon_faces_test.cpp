/*
 * Checks the VRML face set written for cartoon shapes, first byte for byte and then at full size.
 * A four-point solid is compared with its whole expected text; after that real structures go
 * through the program and the gzipped world is read back. listLength walks that text through one
 * shared stream, so its calls have to follow the order of the lists in the world: points, colours,
 * normals, faces.
 */
#include "vrml/cartoon_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/cartoon_fixtures.h"
#include "support/real_files.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"

namespace molworld {
namespace {

TEST(CartoonFaces, OneFaceSetWhosePointsCarryTheirColourAndNormal) {
  StringSink out;
  writeCartoonFaces(out, testing::tetrahedronCartoon());
  // There is no colorIndex or normalIndex, so VRML applies coordIndex to all three lists, and they
  // must stay equally long and in the same order. solid TRUE lets a viewer drop back faces, hence
  // corners run counter-clockwise seen from outside: 0, 2, 1 faces -z, away from the fourth point.
  EXPECT_EQ(out.text(),
            "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n"
            "\t\t\tdiffuseColor 1.000000 1.000000 1.000000\n\t\t}\n\t}\n"
            "\tgeometry IndexedFaceSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n"
            "\t\t\t0.000000 0.000000 0.000000 ,\n\t\t\t1.000000 0.000000 0.000000 ,\n"
            "\t\t\t0.000000 1.000000 0.000000 ,\n\t\t\t0.000000 0.000000 1.000000 ,\n"
            "\t\t\t]\n\t\t}\n\t\tcolor Color {\n\t\t\tcolor [\n"
            "\t\t\t0.200000 1.000000 0.200000 ,\n\t\t\t0.200000 1.000000 0.200000 ,\n"
            "\t\t\t1.000000 0.000000 0.500000 ,\n\t\t\t1.000000 0.000000 0.500000 ,\n"
            "\t\t\t]\n\t\t}\n\t\tnormal Normal {\n\t\t\tvector [\n"
            "\t\t\t-0.577350 -0.577350 -0.577350 ,\n\t\t\t1.000000 0.000000 0.000000 ,\n"
            "\t\t\t0.000000 1.000000 0.000000 ,\n\t\t\t0.000000 0.000000 1.000000 ,\n"
            "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n"
            "\t\t\t0 , 2 , 1 , -1,\n\t\t\t0 , 1 , 3 , -1,\n\t\t\t0 , 3 , 2 , -1,\n\t\t\t1 , 2 , 3 , -1,\n"
            "\t\t]\n\t\tsolid TRUE\n\t}\n}\n");
  StringSink none;
  writeCartoonFaces(none, CartoonShapes{});
  EXPECT_EQ(none.text(), "");
}

// The lines of the list that follows the line head, up to its closing line.
std::size_t listLength(std::istringstream& text, const std::string& head, std::size_t& largestIndex) {
  std::size_t count = 0;
  for (std::string line; std::getline(text, line);) {
    // The whole line has to match, tabs included, so a diffuseColor line is not taken for the
    // colour list.
    if (line != head) continue;
    while (std::getline(text, line) && line.find(']') == std::string::npos) {
      ++count;
      if (head == "\t\tcoordIndex [")
        for (std::istringstream numbers(line); numbers;) {
          long value = -1;
          char comma;
          // The -1 that ends a face counts as 0 here, so it cannot turn into a huge std::size_t.
          if (numbers >> value) largestIndex = std::max(largestIndex, std::size_t(std::max(value, 0L)));
          numbers >> comma;
        }
    }
    return count;
  }
  // A head that never turns up gives 0 and leaves the stream at its end.
  return count;
}

// The cartoons of real structures (protein, DNA, haems beside the chains,
// selenomethionine) by chain and by rainbow, read by a real VRML parser;
// a colour and a normal for every point, and no face index past them.
TEST(CartoonFaces, RealCartoonsParse) {
  SKIP_WITHOUT_VRML_PARSER();
  testing::RealPdbFiles files = testing::realPdbFiles({"1ubq.pdb", "1bna.pdb", "4hhb.pdb", "1A8O.pdb.gz"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  testing::TempDir dir;
  for (const std::filesystem::path& input : files.found) {
    for (const char* scheme : {"chain", "rainbow"}) {
      SCOPED_TRACE(input.filename().string() + " by " + scheme);
      testing::RunResult run =
          testing::runMolworld({input.string(), "world.wrl.gz", "cartoon", "--color", scheme}, dir.path());
      ASSERT_EQ(run.exitCode, 0) << run.out;
      EXPECT_EQ(testing::vrmlParserComplaints(dir / "world.wrl.gz"), "");
      std::istringstream text(testing::readGzipFile(dir / "world.wrl.gz"));
      std::size_t largest = 0;
      std::size_t points = listLength(text, "\t\t\tpoint [", largest);
      EXPECT_GT(points, 1000u);
      EXPECT_EQ(listLength(text, "\t\t\tcolor [", largest), points);
      EXPECT_EQ(listLength(text, "\t\t\tvector [", largest), points);
      // This holds because faces share points; with three corners of its own per face there would
      // be three times as many points as faces.
      EXPECT_GT(listLength(text, "\t\tcoordIndex [", largest), points);
      EXPECT_LT(largest, points);
    }
  }
}

}  // namespace
}  // namespace molworld
