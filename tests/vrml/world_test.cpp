/*
 * Checks the VRML text produced from a converter's molecule and style, from small hand-built cases
 * up to whole structure files. The small cases set fields on a Converter directly, then build and
 * write the scene in memory, so no input file is parsed. The large ones run a file through the
 * full conversion and compare the result with stored text, or with a stored size and hash. Both
 * sides of those comparisons lose their Viewpoint position line first, so a moved camera alone
 * does not fail them.
 */
#include "vrml/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string_view>

#include "driver/converter.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

// The mode reaches only buildScene; writeWorld sees it through the scene it is given. Molecule and
// style are read afresh on each call, so a test can change a field and call again on the same
// converter.
std::string frame(Converter& converter, int mode) {
  StringSink text;
  writeWorld(text, buildScene(*converter.molecule, converter.style, mode), converter.style);
  return text.text();
}

// Where the Viewpoint stands is viewpointPosition's (tested with it); here
// only that the world writes it.
TEST(World, ViewpointFramesTheBox) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  Molecule& m = *converter.molecule;
  m.minX = -10, m.maxX = 20, m.minY = 0, m.maxY = 4, m.maxZ = 8;
  // x and y are the midpoints of the box: (-10 + 20) / 2 = 5 and (0 + 4) / 2 = 2. The text ends
  // after the Viewpoint, so mode 0 adds no geometry and a new converter writes no Background.
  EXPECT_EQ(frame(converter, 0),
            "#VRML V2.0 utf8\nViewpoint {\n\tposition 5.000000 2.000000 55.601822\n"
            "\tdescription \"VRML representation of a PDB file.\"\n}\n");
}

TEST(World, BackgroundOnlyWhenEnabledIsOne) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  const std::string full = testing::frameText();
  // None of these modes is one of 1 to 3, and all must give the same frame text.
  for (int mode : {0, 5, -1}) {
    // The converter is shared by all passes, so this undoes the 2 that the inner loop left behind.
    converter.style.backgroundEnabled = 1;
    EXPECT_EQ(frame(converter, mode), full);
    // The 2 shows that the flag is compared with 1 and not merely tested for being nonzero.
    for (int value : {0, 2}) {
      converter.style.backgroundEnabled = value;
      // With the background off, the text must be exactly what stands before the Background node,
      // so nothing may follow that node's place either.
      EXPECT_EQ(frame(converter, mode), full.substr(0, full.find("Background {")));
    }
  }
}

TEST(World, BackgroundUrlsComeFirstInTheirOrder) {
  testing::TempDir dir;
  // Empty files are enough here: the setters accept them without any image data.
  testing::writeFile(dir / "top.png", "");
  testing::writeFile(dir / "left.png", "");
  std::string top = (dir / "top.png").string(), left = (dir / "left.png").string();
  std::ostringstream console;
  Converter converter(nullptr, console);
  converter.style.enableBackground();
  // Left is set before top on purpose, while the expected text has top first: the order written
  // does not follow the order of the calls.
  converter.style.setLeftUrl(left.c_str());
  converter.style.setTopUrl(top.c_str());
  converter.style.setFrontUrl("missing.png");
  std::string world = frame(converter, 0);
  // The match runs on to skyColor, so a frontUrl entry written for the missing file would break
  // it.
  EXPECT_NE(world.find("Background {\n\ttopUrl \"" + top + "\"\tleftUrl \"" + left + "\"\tskyColor [ "),
            std::string::npos);
  EXPECT_EQ(converter.style.frontUrl, nullptr);
}

TEST(Converter, DefaultsAndTextureProbing) {
  testing::TempDir dir;
  std::string oxygen = (dir / "oxygen.png").string();
  testing::writeFile(oxygen, "");
  std::ostringstream console;
  Converter converter(nullptr, console);
  EXPECT_EQ(converter.status, 0);
  EXPECT_EQ(converter.molecule->atomCount, 0);
  EXPECT_EQ(console.str(), "");
  // EXPECT_EQ on two char pointers compares addresses, not characters. Since the setter hands back
  // the caller's own pointer, the string must outlive every use of the style.
  EXPECT_EQ(converter.style.setOxygenTexture(oxygen.c_str()), oxygen.c_str());  // the very text, not a copy
  EXPECT_EQ(converter.style.setCarbonTexture((dir / "carbon.png").c_str()), nullptr);
  // A later probe of a missing file clears the field.
  converter.style.setOxygenTexture((dir / "gone.png").c_str());
  EXPECT_EQ(converter.style.elementTextures[Oxygen], nullptr);
}

// The world text without its Viewpoint position line, the one line that
// files without the faults the reading mends (CONECT serials shifted by TER
// records, elements other than C N O H P S) may change.
std::string withoutPosition(const std::string& world) {
  std::size_t line = world.find("\tposition ");
  if (line == std::string::npos) return world;
  return world.substr(0, line) + world.substr(world.find('\n', line) + 1);
}

// 64-bit FNV-1a: a digest of a world too large to keep in the project.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325;
  // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash as well. The product wraps modulo 2^64, as the algorithm intends.
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3;
  return hash;
}

// The worlds of modes 1-3 as molworld wrote them before it read CONECT
// serials as serials and kept every element (commit 8989ec6): kept whole
// for the two structures that the project holds, and as size and digest
// for the collection beside it, whose files may not be copied into the
// project. Files numbered 1, 2, 3 ... with CONECT records (1crn,
// WIN_nmr_neopetrosiamide) show that their bonds are read as before.
TEST(World, FilesWithoutTheMendedFaultsGiveTheirFormerWorlds) {
  const std::string source = SOURCE_DIR;
  for (auto [file, golden] : {std::pair{source + "/examples/1ubq.pdb", std::string("1ubq")},
                              std::pair{source + "/tests/data/1ard.pdb", std::string("1ard")}})
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(golden + " mode " + std::to_string(mode));
      // For 1ubq in mode 2 this reads tests/data/worlds/1ubq.2.wrl.gz.
      std::string former = testing::readGzipFile(source + "/tests/data/worlds/" + golden + "." +
                                                 std::to_string(mode) + ".wrl.gz");
      EXPECT_EQ(withoutPosition(testing::convertToText(file, mode).world), withoutPosition(former));
    }
  // Both values describe the world after withoutPosition, so new entries have to be taken from the
  // shortened text.
  struct Former {
    std::size_t size;
    std::uint64_t digest;
  };
  struct Case {
    const char* file;
    // Indexed by mode - 1: the first entry belongs to mode 1.
    Former modes[3];
  };
  // The two 2XHE rows are equal, so the mmCIF and PDB forms must give the same world. In
  // xl_serial.pdb modes 1 and 2 both have 1125 bytes, and only the digest tells them apart.
  const Case cases[] = {
      {"1A7G.cif.gz",
       {{60294, 0x8a0b6286d28fc331}, {142336, 0xf532acbc40a069e6}, {73788, 0xc95eb995a276f9b2}}},
      {"1AS5.cif.gz",
       {{29366, 0x7dc60e79fb519117}, {53649, 0xff5500a010951e17}, {22394, 0xd1f47572ef3053b4}}},
      {"1SSU_mod.cif", {{798, 0x7041a647bc5e1993}, {1139, 0xfb5bb599de74b05e}, {736, 0x2bc09f5dde0c8d98}}},
      {"1a1p.pdb", {{17665, 0x2d91b58fea761391}, {31234, 0x3d3240841fdec077}, {12829, 0x9772036afb371811}}},
      {"1bna.pdb", {{46164, 0xc2a0e912d38f266e}, {111772, 0x30cbd3b0b6e2a2dc}, {67509, 0xa3493a0d40334c13}}},
      {"1crn.pdb", {{26788, 0xa7b4112445f692d2}, {67815, 0x5df9304068710da8}, {36560, 0xd945bda7ab8fd29c}}},
      {"1d3z.pdb", {{100799, 0xb052db7654d659f4}, {174794, 0x5c2ff6704c220a3b}, {68121, 0x46e4fd8c0a0284d2}}},
      {"1l2y.pdb", {{25023, 0x7bca868335e65ca1}, {44301, 0x1cfe4815dd32f463}, {17280, 0x21c9731c0c674a93}}},
      {"1s40.pdb.gz",
       {{276192, 0xe4063db498a42d24}, {498888, 0xb5622d1a73a861e4}, {201764, 0xfa42076bc1c46fb1}}},
      {"2BEG.pdb.gz",
       {{149470, 0x63ec116313c8d0b4}, {258658, 0x1446c7540ab100c3}, {96974, 0x2dfc19e8250d4906}}},
      {"2OFG.cif.gz",
       {{129962, 0x38f1d6835108c1f3}, {228847, 0xe4b15a24603b82da}, {91184, 0x1c978ed8d0f1b6f3}}},
      {"2XHE.cif.gz",
       {{511739, 0x023583751b8ad6c7}, {1283972, 0x8d06837f34940176}, {726546, 0xd03b4243b2bb8169}}},
      {"2XHE.pdb.gz",
       {{511739, 0x023583751b8ad6c7}, {1283972, 0x8d06837f34940176}, {726546, 0xd03b4243b2bb8169}}},
      {"2btv.pdb",
       {{4033227, 0x70ddf3c8b5671ac4}, {10186048, 0xa739ec12c31b2330}, {5951529, 0x8819328b0ff207ee}}},
      {"2hkb.pdb", {{60950, 0x3aad88c7d2678128}, {126187, 0xef1583cf55146ce1}, {65991, 0xa6aef74047641e12}}},
      {"3JQH.cif.gz",
       {{19794, 0xd19d471c0caaccbf}, {46452, 0xcdc22869ec573c48}, {23865, 0xa59ab9a55154228a}}},
      {"4ZHL.cif.gz",
       {{170469, 0xf114154272bd6992}, {425791, 0x3073aa5bd07c6f5b}, {238180, 0xccb76e01efb28a4c}}},
      {"4we2.pdb.gz",
       {{180619, 0x97bbf805bdaabba8}, {420411, 0x1425c923b99ac0d5}, {219503, 0x6ed94f924dac1a55}}},
      {"5digitResid.pdb",
       {{1044, 0x09136ca2035dcf6b}, {1381, 0x9ff686db379638e6}, {740, 0x1a669bf343a56ef0}}},
      {"6WQA.cif.gz",
       {{243534, 0xe9eb811b526548e1}, {617186, 0xb7203c01ea791998}, {339440, 0x003ee454e57ecbfe}}},
      {"7CFN.cif.gz",
       {{656884, 0x7a33a29e8e1f2073}, {1663734, 0xa40e6a740dbbde24}, {935844, 0x114f90f05ddfa4a3}}},
      {"WIN_nmr_neopetrosiamide.pdb",
       {{32110, 0x74d7b761a9ea3389}, {63671, 0x5bcdac5dc1dcf07d}, {26876, 0xdd545023ba386b40}}},
      {"d1nj1a1.ent",
       {{85083, 0xe1ba480e4ce54fab}, {212341, 0x9659f9de7577867f}, {121922, 0xf14ec8406867ab00}}},
      {"md_ascii_trj.pdb",
       {{15946, 0x7195271dda2451a6}, {26904, 0x5dc18e7432fa11cb}, {9632, 0x951236d0a58e9ce2}}},
      {"pbc.pdb",
       {{4115001, 0x5a0a4e6bd0facd56}, {5450650, 0xc22c9c9fd3bd53ca}, {1129366, 0x7ec4901df3599dd7}}},
      {"pdb1tw7_step3_charmm2namd.pdb",
       {{4059343, 0x5f6f857b947c7540}, {4244120, 0x5288e382a677d07d}, {165197, 0x07aa8eb87771f3b9}}},
      {"rosetta_model.pdb",
       {{150073, 0x9159b2eeeb8064e5}, {261710, 0xe998219c22843a57}, {100445, 0x30cb6dad2d549114}}},
      {"xl_serial.pdb", {{1125, 0x543a98520ae7c7f7}, {1125, 0xf424ede3ea98c7f2}, {471, 0x0f356d09707d99dd}}},
  };
  int checked = 0;
  for (const Case& c : cases) {
    std::string path = testing::realPdbFileOrNote(c.file);
    // An empty path means the file is not at hand; it is passed over without failing the test.
    if (path.empty()) continue;
    ++checked;
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(mode));
      std::string world = withoutPosition(testing::convertToText(path, mode).world);
      // The size is checked apart from the digest because it shows how far a changed world has
      // grown or shrunk, which a hash cannot.
      EXPECT_EQ(world.size(), c.modes[mode - 1].size);
      EXPECT_EQ(fnv1a(world), c.modes[mode - 1].digest);
    }
  }
  // Reached after the 1ubq and 1ard comparisons have run, so a failure there still counts as a
  // failure. One file found is enough to avoid the skip.
  if (checked == 0) GTEST_SKIP() << "none of these files is in tests/data or ../shared/pdb";
}

}  // namespace
}  // namespace molworld
