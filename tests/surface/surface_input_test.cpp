/*
 * Checks how atoms of a loaded molecule become the numbered sphere list that surf reads, and which
 * numbers belong to each element. Every test loads PDB text through a Converter, asks
 * surfaceSpheres for spheres and groups, and passes the spheres with the same molecule to
 * writeSurfaceInput. The file's text, the group ranges, the file mode or the returned bool is then
 * compared. Line numbers in the file and the groups' index ranges must agree, since triangles name
 * their sphere by that number.
 */
#include "surface/surface_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;

struct Loaded {
  std::ostringstream console;
  // Holds a reference to console, so console must be declared, and so constructed, first.
  Converter converter{nullptr, console};
  explicit Loaded(const std::string& pdb) { converter.loadPdb(std::make_unique<StringLineSource>(pdb)); }
};

// Ranges are half-open: "C 0-2" covers spheres 0 and 1, and equal ends mean an empty group.
std::string ranges(const SurfaceGroupTable& groups) {
  std::string text;
  for (const SurfaceGroup& g : groups)
    text += g.name + " " + std::to_string(g.firstIndex) + "-" + std::to_string(g.endIndex) +
            " ";
  return text;
}

TEST(SurfaceInput, GroupsInTableOrderWithTheirRanges) {
  // Atom order O, C, N, C and a zinc atom that takes no part.
  Loaded m(atomLine(" O  ", 1, 2, 3) + atomLine(" CA ", 12.345, -3.2, 0.5) + atomLine(" N  ", 7, 8, 9) +
           atomLine(" CB ", 123.4567, 0, -0.001) + atomLine(" ZN ", 4, 4, 4) + "END\n");
  testing::TempDir dir;
  SurfaceSpheres spheres = surfaceSpheres(*m.converter.molecule, m.converter.style);
  const SurfaceGroupTable& groups = spheres.groups;
  ASSERT_TRUE(writeSurfaceInput(*m.converter.molecule, spheres, dir / "tmp4surf"));
  // Both carbons come first although the oxygen leads the PDB text. Coordinates keep six
  // significant digits, so 123.4567 becomes 123.457.
  EXPECT_EQ(testing::readFile(dir / "tmp4surf"),
            "0 0.91 12.345 -3.2 0.5\n"
            "1 0.91 123.457 0 -0.001\n"
            "2 0.75 7 8 9\n"
            "3 0.65 1 2 3\n");
  EXPECT_EQ(ranges(groups), "C 0-2 N 2-3 H 3-3 O 3-4 S 4-4 P 4-4 ");
  for (const SurfaceGroup& g : groups) EXPECT_EQ(g.state, SurfaceGroupState::Unopened);
}

TEST(SurfaceInput, EveryRadiusAndTheGeneralNumberForm) {
  Loaded m(atomLine(" P  ", 0, 0, 0) + atomLine(" S  ", 0, 0, 0) + atomLine(" O  ", 0, 0, 0) +
           atomLine(" H  ", 0, 0, 0) + atomLine(" N  ", 0, 0, 0) + atomLine(" C  ", 0, 0, 0) + "END\n");
  Atom* atoms = m.converter.molecule->atoms.get();
  // Set directly because these magnitudes test the switch to exponent form: 1234567 has seven
  // digits and prints as 1.23457e+06, while -100000 has six and stays plain.
  atoms[5].x = 1234567.0f, atoms[5].y = 0.00001f, atoms[5].z = -100000.0f;  // the carbon
  testing::TempDir dir;
  SurfaceSpheres spheres = surfaceSpheres(*m.converter.molecule, m.converter.style);
  const SurfaceGroupTable& groups = spheres.groups;
  ASSERT_TRUE(writeSurfaceInput(*m.converter.molecule, spheres, dir / "tmp4surf"));
  EXPECT_EQ(testing::readFile(dir / "tmp4surf"),
            "0 0.91 1.23457e+06 1e-05 -100000\n"
            "1 0.75 0 0 0\n"
            "2 0.79 0 0 0\n"
            "3 0.65 0 0 0\n"
            "4 1.09 0 0 0\n"
            "5 1.23 0 0 0\n");
  EXPECT_EQ(ranges(groups), "C 0-1 N 1-2 H 2-3 O 3-4 S 4-5 P 5-6 ");
}

TEST(SurfaceInput, NoneOfTheSixLettersGivesAnEmptyFileOverAnOldOne) {
  Loaded m(atomLine(" ZN ", 1, 1, 1) + atomLine("FE  ", 2, 2, 2) + atomLine(" c  ", 3, 3, 3) + "END\n");
  testing::TempDir dir;
  // Old text makes a missing truncation visible, as there are no new spheres to overwrite it.
  testing::writeFile(dir / "tmp4surf", "an earlier run's spheres\n");
  ::chmod((dir / "tmp4surf").c_str(), 0600);
  SurfaceSpheres spheres = surfaceSpheres(*m.converter.molecule, m.converter.style);
  const SurfaceGroupTable& groups = spheres.groups;
  ASSERT_TRUE(writeSurfaceInput(*m.converter.molecule, spheres, dir / "tmp4surf"));
  EXPECT_EQ(testing::readFile(dir / "tmp4surf"), "");
  EXPECT_EQ(ranges(groups), "C 0-0 N 0-0 H 0-0 O 0-0 S 0-0 P 0-0 ");
}

TEST(SurfaceInput, NewFileIsReadWriteForOwnerAndGroup) {
  Loaded m(atomLine(" C  ", 1, 1, 1) + "END\n");
  testing::TempDir dir;
  // With the mask cleared, the mode seen is exactly the one requested at creation.
  mode_t old = ::umask(0);
  bool written = writeSurfaceInput(*m.converter.molecule, surfaceSpheres(*m.converter.molecule, m.converter.style),
                                   dir / "tmp4surf");
  ::umask(old);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "tmp4surf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0664u);
}

TEST(SurfaceInput, ReportsAFileThatCannotBeCreatedOrWritten) {
  Loaded m(atomLine(" C  ", 1, 1, 1) + "END\n");
  testing::TempDir dir;
  SurfaceSpheres spheres = surfaceSpheres(*m.converter.molecule, m.converter.style);
  EXPECT_FALSE(writeSurfaceInput(*m.converter.molecule, spheres, dir / "no" / "tmp4surf"));
  // Opening /dev/full succeeds and writing to it fails, so this reaches the write error, not the
  // open error above.
  EXPECT_FALSE(writeSurfaceInput(*m.converter.molecule, spheres, "/dev/full"));
}

}  // namespace
}  // namespace molworld
