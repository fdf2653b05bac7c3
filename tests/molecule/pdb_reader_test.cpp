#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "driver/converter.h"
#include "driver/status.h"
#include "support/atom_table.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;

using testing::load;
using testing::Loaded;

// Places the atoms at x = 0, 1, 2 and so on; the tests that use it look at how many are read, not
// at where they are.
std::string atoms(int count, const std::string& record = "ATOM  ") {
  std::string text;
  for (int i = 0; i < count; ++i) text += atomLine(" CA ", i, 0, 0, record);
  return text;
}

TEST(PdbReader, StopLinesAndRecordKinds) {
  struct Case {
    const char* name;
    std::string text;
    int expectedAtoms;
  };
  // What follows END decides. With the line end right behind it the reading goes on and 3 + 2
  // atoms count; with a blank behind it the reading stops at 3.
  const std::string end80 = "END" + std::string(77, ' ') + "\n";
  std::vector<Case> cases = {
      {"END with its line end is no stop", atoms(3) + "END\n" + atoms(2), 5},
      {"END padded with blanks stops", atoms(3) + end80 + atoms(2), 3},
      {"END alone without line end stops", atoms(3) + "END", 3},
      {"ENDMDL stops after the first model",
       "MODEL        1\n" + atoms(2) + "ENDMDL\nMODEL        2\n" + atoms(4), 2},
      {"HETATM counts, TER and others are skipped",
       "HEADER    X\n" + atoms(1) + "TER\n" + atoms(2, "HETATM") + "ANISOU\n", 3},
      {"ATOM followed by a digit is no atom record", atoms(1) + "ATOM12345  CA  ALA A   1\n", 1},
      {"lower case end is no stop", atoms(1) + "end \n" + atoms(1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded = load(c.text);
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.molecule().atomCount, c.expectedAtoms);
  }
}

TEST(PdbReader, NoAtomRecordsIsInvalid) {
  // The third text does hold atoms, but its END followed by a blank stops the reading before them,
  // so it counts as empty too.
  for (std::string text : {std::string(), std::string("HEADER    X\nREMARK 1\n"), "END \n" + atoms(2)}) {
    Loaded loaded = load(text);
    EXPECT_EQ(loaded.status, kInvalidPdb);
    EXPECT_EQ(loaded.molecule().atomCount, 0);
    EXPECT_EQ(loaded.molecule().atoms, nullptr);
    // The debug line with the total is not written when there are no atoms.
    EXPECT_EQ(loaded.console, "");
  }
}

TEST(PdbReader, FieldsAndDebugLines) {
  Loaded loaded = load(atomLine(" CA ", 1.5, -2.25, 3, "ATOM  ") + atomLine("1HB ", 4, 5, 6, "HETATM") +
                       atomLine("CA  ", 0, 0, 0));
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(loaded.console, "DEBUG: Total atoms = 3\nDEBUG: Got atom list.\n");
  const Atom* a = loaded.molecule().atoms.get();
  EXPECT_EQ(a[0].element(), 'C');
  EXPECT_EQ(a[1].element(), 'H');
  EXPECT_EQ(a[2].element(), 'A');  // calcium, its name written from column 13
  EXPECT_EQ(a[0].residueName.view(), "ALA");
  EXPECT_EQ(a[0].residueNumber, 1);
  EXPECT_FLOAT_EQ(a[0].x, 1.5f);
  EXPECT_FLOAT_EQ(a[0].y, -2.25f);
  EXPECT_FLOAT_EQ(a[1].z, 6.0f);
  for (const Atom& atom : {a[0], a[1], a[2]})
    for (const auto& group : atom.bonds)
      for (int slot : group) EXPECT_EQ(slot, -1);
}

// What the writers of later formats read of an atom: its serial, names,
// chain, residue number with insertion code, B-factor and record kind.
TEST(PdbReader, EveryFieldOfTheRecord) {
  // Columns:  1-6   7-11   13-16 17 18-21 22 23-26 27    31-54 coordinates         55-60 61-66      77-78
  const std::string text =
      "ATOM      7  CA  ALA A  57       1.000   2.000   3.000  1.00 12.34           C  \n"
      "HETATM22133  PB  ADP B2601B    -17.534 -30.951 -63.634  1.00 62.13           P  \n"
      "ATOM  A0001 HG12BILE C 100A      0.000   0.000   0.000  0.50   nan           H  \n"
      "ATOM  99999  OH2 TIP3 391      67.275  48.893  23.568  1.00  0.00      TIP3\n"
      "HETATM***** ZN    ZN Z   1\n";
  struct Expected {
    std::int32_t serial;
    const char *name, *residueName, *chain;
    std::int32_t residueNumber;
    char insertionCode, altLoc;
    bool hetatm;
    float bFactor;
  };
  const Expected expected[] = {
      {7, "CA", "ALA", "A", 57, ' ', ' ', false, 12.34f},
      {22133, "PB", "ADP", "B", 2601, 'B', ' ', true, 62.13f},
      {100001, "HG12", "ILE", "C", 100, 'A', 'B', false, 0},  // a B-factor that is no number reads as 0
      {99999, "OH2", "TIP3", "", 391, ' ', ' ', false, 0},    // a four-letter residue name
      {kNoSerial, "ZN", "ZN", "Z", 1, ' ', ' ', true, 0},     // a line cut short
  };
  Loaded loaded = load(text);
  ASSERT_EQ(loaded.molecule().atomCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Atom& a = loaded.molecule().atoms[i];
    const Expected& e = expected[i];
    EXPECT_EQ(a.serial, e.serial);
    EXPECT_EQ(a.name.view(), e.name);
    EXPECT_EQ(a.residueName.view(), e.residueName);
    EXPECT_EQ(a.chain.view(), e.chain);
    EXPECT_EQ(a.residueNumber, e.residueNumber);
    EXPECT_EQ(a.insertionCode, e.insertionCode);
    EXPECT_EQ(a.altLoc, e.altLoc);
    EXPECT_EQ(a.hetatm, e.hetatm);
    EXPECT_EQ(a.bFactor, e.bFactor);
  }
}

TEST(PdbReader, MalformedAndShortFields) {
  struct Case {
    const char* name;
    std::string line;
    float x, y, z;
    char element;
  };
  // The coordinates take eight characters each: x at offsets 30 to 37, y at 38 to 45 and z at 46
  // to 53. The cases replace x as a whole, or cut the line at 42, which leaves four characters of
  // y and no z.
  std::string base = atomLine(" CA ", 0, 0, 0);
  // The element letter comes from column 14, offset 13. In "ATOM      1 X\n" that offset holds the
  // line end, which is then stored as the letter; a line of only 12 characters has nothing there
  // and gives '\0'.
  std::vector<Case> cases = {
      {"exponent form", base.substr(0, 30) + "   1.5e2" + base.substr(38), 150, 0, 0, 'C'},
      {"leading part of a number", base.substr(0, 30) + "  12.5xy" + base.substr(38), 12.5f, 0, 0, 'C'},
      {"no number", base.substr(0, 30) + "    abcd" + base.substr(38), 0, 0, 0, 'C'},
      {"line ends inside y", base.substr(0, 42) + "\n", 0, 0, 0, 'C'},
      {"line ends before the name", "ATOM      1 X\n", 0, 0, 0, '\n'},
      {"line ends at column 12", "ATOM      1 ", 0, 0, 0, '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A long line first: its text must never leak into the shorter one.
    Loaded loaded = load(atomLine(" NZ ", 9, 9, 9) + c.line);
    // Even a record that ends before its name takes a place in the table.
    ASSERT_EQ(loaded.molecule().atomCount, 2);
    const Atom& atom = loaded.molecule().atoms[1];
    EXPECT_FLOAT_EQ(atom.x, c.x);
    EXPECT_FLOAT_EQ(atom.y, c.y);
    EXPECT_FLOAT_EQ(atom.z, c.z);
    EXPECT_EQ(atom.element(), c.element);
  }
}

// Columns 77-78, where a record gives its element, decide the element
// letter and number over column 14.
TEST(PdbReader, ElementColumnsDecideTheElement) {
  struct Case {
    const char* name;     // columns 13-16
    std::string element;  // columns 77-78, where the line ends
    char letter;
    int number;
  };
  std::vector<Case> cases = {
      {"ZN  ", "ZN", 'n', 30},  // zinc, no longer a nitrogen
      {"MN  ", "MN", 'n', 25},  // manganese
      {"SN  ", "SN", 'n', 50},  // tin
      {"CO  ", "CO", 'o', 27},  // cobalt, no longer an oxygen
      {"CS  ", "CS", 's', 55},  // caesium, no longer a sulphur
      {"CA  ", "CA", 'A', 20},  // calcium: column 14 is no drawn letter and stays
      {"HG  ", "HG", 'G', 80},  // mercury
      {"SE  ", "SE", 'E', 34},  // selenium
      {"BR  ", "BR", 'R', 35},
      {" F1 ", " F", 'F', 9},
      {"HG12", " H", 'H', 1},  // a hydrogen with a four-letter name
      {"HD21", " H", 'H', 1},
      {"HO5'", " H", 'H', 1},
      {" D1 ", " D", 'H', 1},  // deuterium draws as hydrogen
      {" CA ", " C", 'C', 6},
      {"CA  ", " C", 'C', 6},  // the element columns win over the name
      {" OXT", " O", 'O', 8},
      // No element symbol there: column 14 decides.
      {"HG12", "", 'G', 0},   // no element columns (the line ends at column 76); G names none
      {"HG12", "H", 'G', 0},  // only column 77
      {"ZN  ", "  ", 'N', 7},
      {"ZN  ", "Zn", 'N', 7},  // not in upper case
      {"ZN  ", "ZN\n", 'n', 30},
      {" CA ", "C ", 'C', 6},  // left-justified
      {"ZN  ", "C ", 'N', 7},
      {"ZN  ", " X", 'N', 7},
      {"ZN  ", "XX", 'N', 7},
      {"ZN  ", "1+", 'N', 7},
      {"CA  ", "", 'A', 0},  // A names no element, nor X, nor D alone
      {" X  ", "", 'X', 0},
      {" D1 ", "", 'D', 0},
      {" I  ", "", 'I', 53},  // a one-letter symbol names its element
      {" W  ", "", 'W', 74},
      {"1HB ", "", 'H', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " [" + c.element + "]");
    std::string line = atomLine(c.name, 0, 0, 0).substr(0, 76) + c.element;
    if (!line.ends_with('\n')) line += '\n';
    Loaded loaded = load(line + atomLine(" C  ", 9, 9, 9));
    ASSERT_EQ(loaded.molecule().atomCount, 2);
    EXPECT_EQ(loaded.molecule().atoms[0].element(), c.letter);
    EXPECT_EQ(loaded.molecule().atoms[0].atomicNumber, c.number);
  }
}

TEST(PdbReader, AltLocIsColumn17) {
  std::string base = atomLine(" CA ", 0, 0, 0);
  struct Case {
    const char* name;
    std::string line;
    char expected;
  };
  std::vector<Case> cases = {
      {"blank", base, ' '},
      {"A", base.substr(0, 16) + "A" + base.substr(17), 'A'},
      {"a line of 16 characters", base.substr(0, 16) + "\n", ' '},
      {"a line of 16 characters without line end", base.substr(0, 16), ' '},
      {"a line of 17 characters", base.substr(0, 16) + "B\n", 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first line ends with a Z in column 17, so a value left over from it would show as Z when
    // the second line is shorter. A line end in column 17 and a missing column both have to read
    // as a blank.
    Loaded loaded = load(atomLine(" CB ", 1, 1, 1).substr(0, 16) + "Z\n" + c.line);
    ASSERT_EQ(loaded.molecule().atomCount, 2);
    EXPECT_EQ(loaded.molecule().atoms[1].altLoc, c.expected);
  }
}

TEST(PdbReader, LongLinesAreReadInPieces) {
  // A 200-character REMARK whose second piece starts "ATOM  " counts as an atom.
  std::string remark = "REMARK" + std::string(143, ' ') + atomLine(" CA ", 1, 1, 1);
  // The word REMARK and 143 blanks fill the first piece of 149 characters exactly, so the second
  // piece begins with the atom line. That atom and the one added here make two, the one inside the
  // remark coming first.
  Loaded loaded = load(remark + atoms(1));
  EXPECT_EQ(loaded.molecule().atomCount, 2);
  EXPECT_FLOAT_EQ(loaded.molecule().atoms[0].x, 1.0f);
}

TEST(PdbReader, BoundingBoxStartsAtTheOrigin) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> points;
    float maxX, maxY, maxZ, minX, minY;
  };
  // The box begins as the single point 0, 0, 0 and the atoms can only widen it. Atoms that are all
  // negative therefore leave the maxima at 0, and in the mixed case the smallest y stays 0 while x
  // runs from -10 to 20.
  std::vector<Case> cases = {
      {"positive", {{1, 2, 3}, {4, 5, 6}}, 4, 5, 6, 0, 0},
      {"negative", {{-1, -2, -3}, {-4, -5, -6}}, 0, 0, 0, -4, -5},
      {"mixed", {{-10, 4, 8}, {20, 0, -1}}, 20, 4, 8, -10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (auto p : c.points) text += atomLine(" C  ", p[0], p[1], p[2]);
    Loaded loaded = load(text);
    const Molecule& m = loaded.molecule();
    EXPECT_EQ(m.maxX, c.maxX);
    EXPECT_EQ(m.maxY, c.maxY);
    EXPECT_EQ(m.maxZ, c.maxZ);
    EXPECT_EQ(m.minX, c.minX);
    EXPECT_EQ(m.minY, c.minY);
  }
}

TEST(PdbReader, CoordinatesThatAreNoFiniteNumberReadAsZero) {
  // Written out, such a value would make the whole world unreadable.
  const std::string base = atomLine(" C  ", 0, 0, 0);
  // Each text fills the eight characters of the x field. The last one is finite as a double but
  // beyond the largest float, about 3.4e38, so testing the double alone would let an infinity into
  // the table.
  for (const char* x : {"     nan", "     inf", "    -inf", "   1e+39"}) {
    SCOPED_TRACE(x);
    Loaded loaded = load(atomLine(" C  ", 2, 2, 2) + base.substr(0, 30) + x + "   3.000   4.000\n");
    const Molecule& m = loaded.molecule();
    ASSERT_EQ(m.atomCount, 2);
    EXPECT_EQ(m.atoms[1].x, 0.0f);
    EXPECT_EQ(m.atoms[1].y, 3.0f);
    EXPECT_EQ(m.atoms[1].z, 4.0f);
    // The largest x comes from the first atom, and the replaced value adds nothing beyond the
    // origin.
    EXPECT_EQ(m.maxX, 2);
    EXPECT_EQ(m.minX, 0);
  }
}

TEST(PdbReader, GzipReadsLikePlainText) {
  std::string path = testing::realPdbFile("1LCD.pdb.gz");
  if (path.empty()) GTEST_SKIP() << testing::noRealPdbFile("1LCD.pdb.gz");
  testing::TempDir dir;
  testing::writeFile(dir / "plain.pdb", testing::readGzipFile(path));
  std::ostringstream console;
  Converter fromGzip(path.c_str(), console);
  Converter fromPlain((dir / "plain.pdb").c_str(), console);
  ASSERT_EQ(fromGzip.status, 0);
  const Molecule& g = *fromGzip.molecule;
  const Molecule& p = *fromPlain.molecule;
  ASSERT_EQ(g.atomCount, 1137);  // the first of three models
  EXPECT_EQ(testing::atomTable(g), testing::atomTable(p));
}

// Classic Mac OS text (a carriage return alone ends each line) and Windows
// text read as the same file with line feeds does, CONECT records included.
TEST(PdbReader, EveryLineEndReadsAlike) {
  std::string unix = testing::readFile(std::string(SOURCE_DIR) + "/tests/data/1ard.pdb") +
                     "CONECT    1    2    3\nCONECT    5    4\n";
  std::string mac, windows;
  for (char c : unix) {
    mac += c == '\n' ? '\r' : c;
    windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  Loaded expected = load(unix);
  ASSERT_EQ(expected.molecule().atomCount, 251);
  for (const std::string* text : {&mac, &windows}) {
    Loaded loaded = load(*text);
    EXPECT_EQ(loaded.console, expected.console);
    EXPECT_EQ(testing::atomTable(loaded.molecule()), testing::atomTable(expected.molecule()));
  }
}

TEST(PdbReader, MissingFileIsInputTrouble) {
  std::ostringstream console;
  Converter converter("/nonexistent/none.pdb", console);
  EXPECT_EQ(converter.status, kInputTrouble);
  // A failed load still leaves a molecule, which carries the same status as the converter.
  EXPECT_EQ(converter.molecule->status, kInputTrouble);
  EXPECT_EQ(console.str(), "DEBUG: PDB NOT file successfully loaded.\n");
}

// The data the process holds now (VmData of /proc/self/status), in bytes.
rlim_t dataInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmData:")) return rlim_t{std::stoull(line.substr(7))} * 1024;
  return 0;
}

// A table the process cannot have leaves no table and says so. The process may
// take only a little more data than it holds (RLIMIT_DATA, which counts mmap
// too), so the allocation fails for certain, also on a system that grants any
// size asked for (overcommit) and would let a huge table's construction run
// the machine out of memory instead.
TEST(PdbReader, FailedTableAllocationIsNoMemory) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &saved), 0);
  rlimit held = saved;
  held.rlim_cur = std::min(saved.rlim_max, dataInUse() + (rlim_t{16} << 20));
  ASSERT_EQ(setrlimit(RLIMIT_DATA, &held), 0);
  Molecule molecule;
  const int result = molecule.allocateAtoms(1 << 22);  // 4 Mi atoms, some 770 MB
  setrlimit(RLIMIT_DATA, &saved);
  EXPECT_LT(result, 0);
  EXPECT_EQ(molecule.atoms, nullptr);
}

TEST(PdbReader, TheInputIsReadOnce) {
  // A file rewritten while it is converted: whatever a second reading would
  // find (here fewer atoms, elsewhere, with other bonds), the table is that of
  // the one reading, and nothing is asked of the source after its end.
  class RewrittenSource : public LineSource {
   public:
    explicit RewrittenSource(int& readsAfterEnd) : readsAfterEnd_(readsAfterEnd) {}

   protected:
    long long readSome(char* buffer, std::size_t size) override {
      if (ended_) ++readsAfterEnd_;
      const std::string& text = ended_ ? second_ : first_;
      std::size_t count = std::min(size, text.size() - position_);
      text.copy(buffer, count, position_);
      position_ += count;
      if (count == 0 && !ended_) {
        ended_ = true;
        position_ = 0;
      }
      return static_cast<long long>(count);
    }

   private:
    std::string first_ = atomLine(" C  ", 1, 1, 1, "ATOM  ", 1) + atomLine(" C  ", 2, 1, 1, "ATOM  ", 2) +
                         atomLine(" H  ", 0, 0, 0, "ATOM  ", 3) + "CONECT    3    1\n";
    std::string second_ = atomLine(" O  ", 9, 9, 9) + "CONECT    1    1\n";
    int& readsAfterEnd_;
    bool ended_ = false;
    std::size_t position_ = 0;
  };
  int readsAfterEnd = 0;
  std::ostringstream console;
  Converter converter(nullptr, console);
  EXPECT_EQ(converter.loadPdb(std::make_unique<RewrittenSource>(readsAfterEnd)), 0);
  const Molecule& m = *converter.molecule;
  ASSERT_EQ(m.atomCount, 3);
  EXPECT_EQ(m.atoms[1].x, 2.0f);
  EXPECT_EQ(m.atoms[0].bonds[Inferred][0], 1);
  EXPECT_EQ(m.atoms[0].bonds[Covalent][0], 2);
  EXPECT_EQ(m.maxX, 2.0f);
  EXPECT_EQ(readsAfterEnd, 0);
}

}  // namespace
}  // namespace molworld
