#include "sphere_reader.h"

#include <gtest/gtest.h>

namespace surf {
namespace {

TEST(SphereReader, ReadsAnyStrtodNumberAndSkipsBlankLines) {
  SphereList l = parseSpheres("0 0.91 1.5 -2 3e2\n\n   \t\n1 0x1p-1 +4 .5 -1E-3\r\n2 1 0 0 0", "in");
  ASSERT_EQ(l.error, "");
  ASSERT_EQ(l.spheres.size(), 3u);
  EXPECT_EQ(l.spheres[1].index, 1);
  EXPECT_DOUBLE_EQ(l.spheres[1].radius, 0.5);
  EXPECT_DOUBLE_EQ(l.spheres[0].z, 300);
  EXPECT_DOUBLE_EQ(l.spheres[1].z, -1e-3);
}

TEST(SphereReader, BadLinesNameFileAndLine) {
  using namespace std::string_literals;
  const std::string longField(5000, '7');
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"four numbers", "0 1 2 3 4\n1 1 2 3\n", "in:2: expected 5 numbers"},
      {"six numbers", "0 1 2 3 4 5\n", "in:1: expected 5 numbers (index radius x y z), found 6 or more"},
      {"word", "0 1 2 x 4\n", "in:1: y 'x' is not a number"},
      {"trailing junk", "0 1 2 3 4abc\n", "in:1: z '4abc' is not a number"},
      {"negative radius", "0 -1 2 3 4\n", "in:1: radius -1 is negative"},
      {"nan coordinate", "0 1 nan 3 4\n", "in:1: x is not finite"},
      {"infinite radius", "0 inf 2 3 4\n", "in:1: radius is not finite"},
      {"huge coordinate", "0 1 2 3 1e15\n", "in:1: z 1e15 is beyond"},
      {"huge radius", "0 1000 2 3 4\n", "in:1: radius 1000 is beyond 100"},
      {"fractional index", "0.5 1 2 3 4\n", "in:1: index '0.5' is not an integer"},
      {"index out of order", "0 1 0 0 0\n\n2 1 0 0 0\n1 1 0 0 0\n", "in:4: index 1 is not greater than the previous index 2"},
      {"repeated index", "3 1 0 0 0\n3 1 0 0 0\n", "in:2: index 3 is not greater"},
      {"NUL inside a field", "0 1\0x 2 3 4\n"s, "in:1: radius '1\\x00x' is not a number"},
      {"very long field", "0 1 2 3 4" + longField + "x\n", "in:1: z '4" + longField.substr(0, 39) + "...' is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereList l = parseSpheres(c.text, "in");
    EXPECT_TRUE(l.spheres.empty());
    EXPECT_EQ(l.error.rfind(c.message, 0), 0u) << l.error;
  }
}

TEST(SphereReader, UnreadableFileIsAnError) {
  SphereList l = readSphereFile("/nonexistent/dir/x.spheres");
  EXPECT_NE(l.error.find("/nonexistent/dir/x.spheres: cannot read"), std::string::npos);
  EXPECT_NE(readSphereFile("/").error, "");
}

}  // namespace
}  // namespace surf
