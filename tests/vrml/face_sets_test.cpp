/*
 * Checks how triangle records become one VRML IndexedFaceSet per surface group. The fixture writes
 * a triangle file, opens a TriangleReader on it and hands both the reader and the group table to
 * writeSurfaceMesh. Points come from that open reading, while the normals need a second one from
 * the file, so the file has to stay in place until the mesh is done. Small hand-made files pin the
 * text and the places where reading stops; a large random file is compared with a plain scanf and
 * printf rendering of the same data.
 */
#include "vrml/face_sets.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <random>
#include <sstream>

#include "scene/surface_groups.h"
#include "style/style.h"
#include "support/test_support.h"
#include "surface/triangle_reader.h"
#include "support/vrml_parser.h"

namespace molworld {
namespace {

// Sphere ranges: C 0-2, N 2-3, H 3-4, O 4-6, S none, P 6-7.
void setRanges(SurfaceGroupTable& groups) {
  // Neighbouring entries form half-open ranges, so the seven bounds serve at most six groups. The
  // repeated 6 gives S the empty range from 6 to 6, which no sphere index can fall into.
  const std::int32_t bounds[] = {0, 2, 3, 4, 6, 6, 7};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    groups[g].firstIndex = bounds[g];
    groups[g].endIndex = bounds[g + 1];
  }
}

class FaceSetsTest : public ::testing::Test {
 protected:
  struct Result {
    bool ok;
    std::string world;
  };

  Result mesh(const std::string& triangles) {
    testing::writeFile(dir / "tmp4surf.tri", triangles);
    return meshOfFile();
  }

  // Builds a new group table for each call, since writing changes the state of the groups and a
  // used table would not start unopened.
  Result meshOfFile() {
    SurfaceGroupTable groups = surfaceGroups(style);
    setRanges(groups);
    StringSink text;
    auto reader = TriangleReader::open(dir / "tmp4surf.tri");
    EXPECT_TRUE(reader);
    bool ok = writeSurfaceMesh(text, groups, *reader);
    // Wherever the reading stopped, the shape being written must have been finished: a group ends
    // up closed or was never opened.
    for (const SurfaceGroup& g : groups) EXPECT_NE(g.state, SurfaceGroupState::Open) << g.name;
    return {ok, text.text()};
  }

  testing::TempDir dir;
  Style style;
};

// One record of carbon sphere 1 and one of oxygen sphere 4.
const std::string kCarbonRecord = "1 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n";
// A record is the sphere index followed by 18 reals, three times a point and then its normal. The
// oxygen record negates the carbon reals, so a value that lands in the wrong shape shows up by its
// sign.
const std::string kOxygenRecord = "4 -1 -2 -3 0 0 -1 -4 -5 -6 0 -1 0 -7 -8 -9 -1 0 0\n";

// Points and normals sit interleaved in the record but in separate lists here. Corners are not
// shared between triangles, so the index blocks simply count up, and both are the same.
const std::string kCarbonShape =
    "Shape {\n"
    "\tappearance Appearance {\n"
    "\t\tmaterial Material {\n"
    "\t\t\tdiffuseColor 0.300000 0.300000 0.300000\n"
    "\t\t}\n"
    "\t}\n"
    "\tgeometry IndexedFaceSet {\n"
    "\t\tcoord Coordinate {\n"
    "\t\t\tpoint [\n"
    "\t\t\t1.000000 2.000000 3.000000 ,\n"
    "\t\t\t4.000000 5.000000 6.000000 ,\n"
    "\t\t\t7.000000 8.000000 9.000000 ,\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tcoordIndex [\n"
    "\t\t\t0 , 1 , 2 , -1,\n"
    "\t\t]\n"
    "\t\tsolid FALSE\n"
    "\t\tnormal Normal {\n"
    "\t\t\tvector [\n"
    "\t\t\t0.000000 0.000000 1.000000 ,\n"
    "\t\t\t0.000000 1.000000 0.000000 ,\n"
    "\t\t\t1.000000 0.000000 0.000000 ,\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tnormalIndex [\n"
    "\t\t\t0 , 1 , 2 , -1,\n"
    "\t\t]\n"
    "\t}\n"
    "}\n";

const std::string kOxygenShape =
    "Shape {\n"
    "\tappearance Appearance {\n"
    "\t\tmaterial Material {\n"
    "\t\t\tdiffuseColor 0.900000 0.100000 0.100000\n"
    "\t\t}\n"
    "\t}\n"
    "\tgeometry IndexedFaceSet {\n"
    "\t\tcoord Coordinate {\n"
    "\t\t\tpoint [\n"
    "\t\t\t-1.000000 -2.000000 -3.000000 ,\n"
    "\t\t\t-4.000000 -5.000000 -6.000000 ,\n"
    "\t\t\t-7.000000 -8.000000 -9.000000 ,\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tcoordIndex [\n"
    "\t\t\t0 , 1 , 2 , -1,\n"
    "\t\t]\n"
    "\t\tsolid FALSE\n"
    "\t\tnormal Normal {\n"
    "\t\t\tvector [\n"
    "\t\t\t0.000000 0.000000 -1.000000 ,\n"
    "\t\t\t0.000000 -1.000000 0.000000 ,\n"
    "\t\t\t-1.000000 0.000000 0.000000 ,\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tnormalIndex [\n"
    "\t\t\t0 , 1 , 2 , -1,\n"
    "\t\t]\n"
    "\t}\n"
    "}\n";

TEST_F(FaceSetsTest, ShapesPerGroupAndWhereTheReadingEnds) {
  std::string carbonWithoutBreak = kCarbonRecord.substr(0, kCarbonRecord.size() - 1);
  struct Case {
    const char* name;
    std::string triangles;
    std::string world;
  };
  // Groups are visited in table order and do not reopen. After C and O, another C record therefore
  // stops everything, including the valid O record behind it; a file that begins with O stops at
  // its first C. Index 7 lies just past the range of P. A record counts once all its 19 numbers
  // have been read, so a broken one adds no corner and opens no shape.
  std::vector<Case> cases = {
      {"empty file", "", ""},
      {"only white space", " \n\t\n", ""},
      {"one carbon record", kCarbonRecord, kCarbonShape},
      {"no final line break", carbonWithoutBreak, kCarbonShape},
      {"carbon then oxygen, in table order", kCarbonRecord + kOxygenRecord, kCarbonShape + kOxygenShape},
      {"a record of a closed group ends the reading",
       kCarbonRecord + kOxygenRecord + kCarbonRecord + kOxygenRecord, kCarbonShape + kOxygenShape},
      {"an index in no group ends the reading",
       kCarbonRecord + "7 " + kOxygenRecord.substr(2) + kOxygenRecord, kCarbonShape},
      {"a negative index ends the reading", kCarbonRecord + "-1 " + kCarbonRecord.substr(2), kCarbonShape},
      {"an index that is no number ends the reading", kCarbonRecord + "1x " + kCarbonRecord.substr(2),
       kCarbonShape},
      {"a record cut short is not written", kCarbonRecord + "1 1 2 3 0 0 1 4 5", kCarbonShape},
      {"a real that is no number ends the reading",
       kCarbonRecord + "1 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 zero\n", kCarbonShape},
      {"a cut record opens no group", kCarbonRecord + "4 -1 -2", kCarbonShape},
      {"an earlier group's record while a later one is open", kOxygenRecord + kCarbonRecord + kOxygenRecord,
       kOxygenShape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result result = mesh(c.triangles);
    // Stopping early at bad or misplaced data still counts as success; the result is false when
    // the second reading cannot start, as a later test shows.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.world, c.world);
  }
}

TEST_F(FaceSetsTest, ValuesPassThroughSinglePrecision) {
  // Exponents and hexadecimal reals are accepted: 2.5e2 gives 250 and 0x1p-1 gives 0.5. 123.456
  // has no exact float, and the nearest one prints as 123.456001.
  Result result = mesh("0 0.1 123.456 1e-1 0 0 1 -0.1 2.5e2 0x1p-1 0 0 1 7 8 9 0.3 0.2 0.1\n");
  EXPECT_NE(result.world.find("\t\t\tpoint [\n"
                              "\t\t\t0.100000 123.456001 0.100000 ,\n"
                              "\t\t\t-0.100000 250.000000 0.500000 ,\n"
                              "\t\t\t7.000000 8.000000 9.000000 ,\n"
                              "\t\t\t]\n"),
            std::string::npos);
  EXPECT_NE(result.world.find("\t\t\t0.300000 0.200000 0.100000 ,\n\t\t\t]\n"), std::string::npos);
}

TEST_F(FaceSetsTest, KRecordsGiveThreeKCornersAndKFaces) {
  const int k = 5;
  std::string triangles;
  // The sphere index alternates between 0 and 1. Both are carbon, so a change of sphere within a
  // group must not start a new shape.
  for (int t = 0; t < k; ++t) triangles += std::to_string(t % 2) + kCarbonRecord.substr(1);
  Result result = mesh(triangles);
  const std::string& w = result.world;
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = w.find(what); at != std::string::npos; at = w.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\t\t\t1.000000 2.000000 3.000000 ,\n"), std::size_t{k});  // first corners
  EXPECT_EQ(count("\t\t\t0.000000 0.000000 1.000000 ,\n"), std::size_t{k});  // their normals
  // With k = 5 that is 15 points and 15 normals, 30 lines. Index lines are not among them, because
  // they end in "-1," with no space before the comma.
  EXPECT_EQ(count(" ,\n"), std::size_t{6 * k});                              // points and normals
  EXPECT_EQ(count(" , -1,\n"), std::size_t{2 * k});                          // both index blocks
  // Face t uses corners 3t to 3t + 2, so the fifth face, t = 4, has 12, 13 and 14.
  EXPECT_EQ(count("\t\t\t12 , 13 , 14 , -1,\n\t\t]\n"), 2u);                 // the last face of each
  EXPECT_EQ(count("Shape {\n"), 1u);
}

TEST_F(FaceSetsTest, TextureReplacesTheMaterialOfItsGroupOnly) {
  style.elementTextures[Oxygen] = "textures/oxygen.png";
  Result result = mesh(kCarbonRecord + kOxygenRecord);
  std::string texturedOxygen = kOxygenShape;
  // The closing brace is left out on purpose: both nodes end with the same line, so the one
  // already in the shape closes the texture too.
  std::string material = "\t\tmaterial Material {\n\t\t\tdiffuseColor 0.900000 0.100000 0.100000\n";
  texturedOxygen.replace(texturedOxygen.find(material), material.size(),
                         "\t\ttexture ImageTexture {\n\t\t\turl \"textures/oxygen.png\"\n");
  EXPECT_EQ(result.world, kCarbonShape + texturedOxygen);
}

TEST_F(FaceSetsTest, UnreadableSecondReadingStillEndsTheShape) {
  testing::writeFile(dir / "tmp4surf.tri", kCarbonRecord + kOxygenRecord);
  SurfaceGroupTable groups = surfaceGroups(style);
  setRanges(groups);
  StringSink out;
  StringSink* text = &out;
  auto reader = TriangleReader::open(dir / "tmp4surf.tri");
  // Removing an open file on a POSIX system takes away its name but not its data, so points and
  // faces can still be read while opening the path again for the normals fails.
  std::filesystem::remove(dir / "tmp4surf.tri");  // the open reading goes on; a new one cannot start
  EXPECT_FALSE(writeSurfaceMesh(out, groups, *reader));
  // Expected is the carbon shape up to its coordinate indices, then solid and the closing braces,
  // with no normal field. VRML allows that, and a viewer then works out normals itself.
  std::string shape = kCarbonShape.substr(0, kCarbonShape.find("\t\tsolid FALSE\n")) +
                      "\t\tsolid FALSE\n"
                      "\t}\n"
                      "}\n";
  EXPECT_EQ(text->text(), shape);  // and nothing after it
  EXPECT_EQ(groups[0].state, SurfaceGroupState::Closed);
  // Oxygen has a valid record in the file, but the failure ends the mesh before its group is
  // reached.
  EXPECT_EQ(groups[3].state, SurfaceGroupState::Unopened);

  // The skip comes after the text and state checks, so without a parser those have still run.
  SKIP_WITHOUT_VRML_PARSER();
  testing::writeFile(dir / "w.wrl", testing::frameText() + shape);
  EXPECT_EQ(testing::vrmlParserComplaints(dir / "w.wrl"), "");
}

// The mesh as a direct reading of the triangle file would give it: scanf
// for every number, printf for every line, and for each group's normals a
// new reading from the start that skips the records of earlier groups.
[[gnu::format(printf, 1, 2)]] std::string format(const char* form, ...) {
  // Longer text would be cut off silently. The longest piece formatted here, the head of a shape,
  // has about 165 characters.
  char line[256];
  va_list args;
  va_start(args, form);
  std::vsnprintf(line, sizeof line, form, args);
  va_end(args);
  return line;
}

std::string faces(int vertices) {
  std::string text;
  for (int t = 0; t < vertices / 3; ++t)
    text += format("\t\t\t%d , %d , %d , -1,\n", 3 * t, 3 * t + 1, 3 * t + 2);
  return text;
}

// Holds one index read ahead, which carries over from group to group until the matching one comes
// up. It relies on the file listing its groups in table order with complete records, as the test
// below builds it: the results of reading the reals are not checked, and the loop over the normals
// stops at the group's upper bound only.
std::string referenceMesh(const SurfaceGroupTable& table, const std::string& path) {
  std::string out;
  std::FILE* file = std::fopen(path.c_str(), "r");
  int index;
  float v[18];
  std::size_t g = 0;
  bool more = std::fscanf(file, "%d", &index) == 1;
  for (; g < table.size(); ++g) {
    const SurfaceGroup& group = table[g];
    // A group that does not contain the waiting index, such as the empty S, writes nothing and
    // leaves the index for the next group.
    if (!more || index < group.firstIndex || index >= group.endIndex) continue;
    out += format(
        "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor %f %f %f\n"
        "\t\t}\n\t}\n\tgeometry IndexedFaceSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n",
        group.appearance.color.red, group.appearance.color.green, group.appearance.color.blue);
    int vertices = 0;
    while (more && index >= group.firstIndex && index < group.endIndex) {
      for (float& x : v) std::fscanf(file, "%g", &x);
      for (int k = 0; k < 3; ++k, vertices++)
        out += format("\t\t\t%f %f %f ,\n", v[6 * k], v[6 * k + 1], v[6 * k + 2]);
      more = std::fscanf(file, "%d", &index) == 1;
    }
    out += "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n" + faces(vertices) +
           "\t\t]\n\t\tsolid FALSE\n\t\tnormal Normal {\n\t\t\tvector [\n";
    std::FILE* again = std::fopen(path.c_str(), "r");
    int i, normals = 0;
    bool ok = std::fscanf(again, "%d", &i) == 1;
    // The 18 reals of a skipped record have to be consumed as well, or the next %d would read a
    // coordinate as an index.
    for (; ok && i < group.firstIndex; ok = std::fscanf(again, "%d", &i) == 1)
      for (float& x : v) std::fscanf(again, "%g", &x);
    for (; ok && i < group.endIndex; ok = std::fscanf(again, "%d", &i) == 1) {
      for (float& x : v) std::fscanf(again, "%g", &x);
      for (int k = 0; k < 3; ++k, normals++)
        out += format("\t\t\t%f %f %f ,\n", v[6 * k + 3], v[6 * k + 4], v[6 * k + 5]);
    }
    std::fclose(again);
    out += "\t\t\t]\n\t\t}\n\t\tnormalIndex [\n" + faces(normals) + "\t\t]\n\t}\n}\n";
  }
  std::fclose(file);
  return out;
}

TEST_F(FaceSetsTest, SameBytesAsADirectReadingOfALargeFile) {
  // Every group with triangles, numbers in every form scanf takes, any
  // white space, more than one read block: the block parser, the bulk
  // formatting and the seek to each group's first record must change nothing.
  std::mt19937 random(7);
  const char* separators[] = {" ", "  ", "\t", "\n", "\r\n", " \n\t"};
  // Besides unusual spellings there are values a float cannot hold: 1e50 becomes infinity and
  // -1e-50 becomes negative zero. Both sides must print them alike. The 11 entries match the
  // modulus used to pick one below.
  const char* odd[] = {"0x1.8p1", "-0X.8", "+2.5", "1e-3", "5.", ".25", "-0", "1E2", "inf", "1e50", "-1e-50"};
  std::uniform_real_distribution<float> value(-500, 500);
  std::string text;
  auto number = [&](std::string token) {
    text += token;
    text += separators[random() % 6];
  };
  // 3 << 19 is 1572864 bytes. The size is tested before each record, so the stretch number
  // computed from it stays between 0 and 6.
  while (text.size() < (3u << 19)) {
    // Seven stretches of the file: C, C, N, H, O, O, P; within C and O any of their two spheres.
    std::uint32_t sphere = static_cast<std::uint32_t>(text.size() * 7 / (3u << 19));
    // Stretches 0 and 1 draw sphere 0 or 1, and 4 and 5 draw sphere 4 or 5. Indices thus jump back
    // and forth inside a group, while the groups themselves stay in table order.
    if (sphere <= 1) sphere = random() % 2;
    if (sphere == 4 || sphere == 5) sphere = 4 + random() % 2;
    number(std::to_string(sphere));
    for (int k = 0; k < 18; ++k) {
      char token[32];
      // Nine significant digits identify a float exactly, while three decimals give short tokens,
      // so the lengths vary and numbers fall at irregular places in the file.
      std::snprintf(token, sizeof token, random() % 2 ? "%.9g" : "%.3f", value(random));
      number(random() % 50 == 0 ? odd[random() % 11] : token);
    }
  }
  testing::writeFile(dir / "tmp4surf.tri", text);
  SurfaceGroupTable groups = surfaceGroups(style);
  setRanges(groups);
  std::string expected = referenceMesh(groups, (dir / "tmp4surf.tri").string());
  Result result = meshOfFile();
  EXPECT_TRUE(result.ok);
  // Comparing the sizes first gives a readable failure and stops there.
  ASSERT_EQ(result.world.size(), expected.size());
  EXPECT_TRUE(result.world == expected);  // too large to print on failure
  std::size_t shapes = 0;
  for (std::size_t at = expected.find("Shape {"); at != std::string::npos;
       at = expected.find("Shape {", at + 1))
    ++shapes;
  EXPECT_EQ(shapes, 5u);  // every group but S, which has no spheres
}

}  // namespace
}  // namespace molworld
