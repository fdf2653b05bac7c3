// The input is read once; what the passes then find must be what three
// readings from the start found (count and atoms to the first stop line,
// CONECT records to the end), for every file the tests know.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <sstream>

#include "driver/converter.h"
#include "driver/status.h"
#include "molecule/pdb_columns.h"
#include "molecule/pdb_text.h"
#include "support/atom_table.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::atomLine;

// What a piece of an old reading was, by the record names of the format
// (the test's own reading, apart from the program's).
enum class Piece { Atom, Conect, Stop, Other };
Piece pieceKind(const std::string& piece) {
  auto starts = [&](std::string_view name) { return std::string_view(piece).starts_with(name); };
  if (starts("ATOM  ") || starts("HETATM")) return Piece::Atom;
  if (starts("CONECT")) return Piece::Conect;
  if (piece == "END" || starts("END ") || starts("ENDMDL")) return Piece::Stop;
  return Piece::Other;
}

// One reading from the start, as each pass did it: gzgets into 150 bytes,
// so a long line comes in pieces of 149 characters and its line end.
std::vector<std::string> readingFromTheStart(const fs::path& path, bool toFirstStop) {
  std::vector<std::string> pieces;
  gzFile file = gzopen(path.c_str(), "r");
  char buffer[150];
  while (gzgets(file, buffer, sizeof buffer) != nullptr) {
    std::string piece(buffer, std::strlen(buffer));
    if (toFirstStop && pieceKind(piece) == Piece::Stop) break;
    pieces.push_back(piece);
  }
  gzclose(file);
  return pieces;
}

// The serial number columns, 7-11, of atom and CONECT records alike; the
// number in them is read with serialField (decimal or hybrid-36), which
// pdb_columns_test holds to its own table.
constexpr Column kSerialColumns{6, 5};

// The CONECT partner fields, 0-based, five columns each, in the order a
// CONECT record lists them: bonded (columns 12-31), hydrogen-bonded (32-41,
// 47-56), salt-bridged (42-46, 57-61).
struct PartnerField {
  BondKind group;
  std::size_t start;
};
constexpr PartnerField kPartnerFields[] = {
    {Covalent, 11},     {Covalent, 16},     {Covalent, 21},     {Covalent, 26},   {HydrogenBond, 31},
    {HydrogenBond, 36}, {HydrogenBond, 46}, {HydrogenBond, 51}, {SaltBridge, 41}, {SaltBridge, 56}};

// The three passes over three readings: the atom records of the first two,
// then the CONECT records of the third applied to a copy of the loaded
// table whose CONECT groups are emptied first. The kinds of records and
// their fields are the test's own; the program's are only the reading of a
// serial number (serialField) and the storing of a bond (addListedBond).
struct ThreePasses {
  std::vector<std::string> atomRecords;
  std::string bonds;
};

ThreePasses threePasses(const fs::path& path, const Molecule& loaded) {
  ThreePasses result;
  for (const std::string& piece : readingFromTheStart(path, true))
    if (pieceKind(piece) == Piece::Atom) result.atomRecords.push_back(piece);
  Molecule copy;
  copy.atomCount = loaded.atomCount;
  if (copy.allocateAtoms(copy.atomCount) < 0) return result;
  for (std::int32_t i = 0; i < copy.atomCount; ++i) {
    copy.atoms[i] = loaded.atoms[i];
    for (int group = Covalent; group <= SaltBridge; ++group)
      for (std::int32_t& slot : copy.atoms[i].bonds[group]) slot = kEmptySlot;
  }
  // A CONECT serial names the first atom record that carries it.
  std::map<std::int32_t, std::int32_t> indexOfSerial;
  for (std::size_t i = 0; i < result.atomRecords.size(); ++i)
    indexOfSerial.emplace(serialField(result.atomRecords[i], kSerialColumns), std::int32_t(i));
  auto atomOf = [&](const std::string& piece, std::size_t start) {
    auto found = indexOfSerial.find(serialField(piece, Column{start, 5}));
    return found == indexOfSerial.end() || found->first == kNoSerial ? -1 : found->second;
  };
  for (const std::string& piece : readingFromTheStart(path, false)) {
    if (pieceKind(piece) != Piece::Conect) continue;
    std::int32_t own = atomOf(piece, kSerialColumns.start);
    if (own < 0 || own >= copy.atomCount) continue;
    for (PartnerField field : kPartnerFields)
      if (piece.size() >= field.start + 5) copy.addListedBond(field.group, own, atomOf(piece, field.start));
  }
  result.bonds = testing::bondTable(copy);
  return result;
}

void expectSameAsThreePasses(const fs::path& path) {
  SCOPED_TRACE(path.filename().string());
  std::ostringstream console;
  Converter converter(path.c_str(), console);
  const Molecule& m = *converter.molecule;
  ThreePasses reference = threePasses(path, m);
  ASSERT_EQ(std::size_t(m.atomCount), reference.atomRecords.size());
  EXPECT_EQ(converter.status, reference.atomRecords.empty() ? kInvalidPdb : 0);
  // The atom records that the reading pass turns into the table.
  PdbText text;
  auto source = GzipLineSource::open(path);
  ASSERT_TRUE(source != nullptr && text.read(*source));
  std::vector<std::string> kept;
  text.atomRecords().forEach([&](std::string_view record) { kept.emplace_back(record); });
  EXPECT_TRUE(kept == reference.atomRecords);
  EXPECT_EQ(testing::bondTable(m), reference.bonds);
}

TEST(ReadInput, OneReadingFindsWhatThreeFound) {
  // The edges of the reading: a piece of a long line that is an atom or
  // CONECT record, NUL bytes, END with its line end (no stop), CONECT
  // records before the atoms and after the stop, naming atoms or not.
  std::string nul = atomLine(" N  ", 1, 1, 1, "ATOM  ", 3);
  nul[40] = '\0';
  std::string edges =
      "CONECT    2    1\n" + atomLine(" C  ", 0, 0, 0, "ATOM  ", 1) + "REMARK" + std::string(143, ' ') +
      atomLine(" C  ", 1.4, 0, 0, "ATOM  ", 2) + nul + "END\n" + atomLine(" O  ", 2.5, 0, 0, "ATOM  ", 4) +
      std::string("\0ATOM  \n", 8) + "END" + std::string(77, ' ') + "\n" +
      atomLine(" S  ", 3, 0, 0, "ATOM  ", 9) + "CONECT    1    3    4\nCONECT    9    1\nCONECT    4    2\n" +
      "REMARK" + std::string(143, ' ') + "CONECT    3    1    2                                       4\n";
  testing::TempDir dir;
  testing::writeFile(dir / "edges.pdb", edges);
  testing::writeGzipFile(dir / "edges.pdb.gz", edges);
  testing::writeFile(dir / "no-atoms.pdb", "HEADER\nEND \n" + atomLine(" C  ", 0, 0, 0));
  for (const char* name : {"edges.pdb", "edges.pdb.gz", "no-atoms.pdb"}) expectSameAsThreePasses(dir / name);
  expectSameAsThreePasses(fs::path(SOURCE_DIR) / "examples" / "1ubq.pdb");
}

TEST(ReadInput, OneReadingFindsWhatThreeFoundInRealFiles) {
  int files = 0;
  for (const fs::path& path : testing::realPdbCollection()) {
    std::string name = path.filename().string();
    if (name.find(".pdb") == std::string::npos && !name.ends_with(".ent")) continue;
    expectSameAsThreePasses(path);
    ++files;
  }
  EXPECT_GE(files, 11) << "tests/data alone holds 11 PDB files";
}

TEST(ReadInput, TheFormatComesFromTheContentNotTheName) {
  const std::string pdb = "# a comment line is no mmCIF\n" + atomLine(" C  ", 1, 2, 3);
  const std::string cif =
      "# written by hand\n\ndata_x\nloop_\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
      "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n1 O O 4 5 6\n";
  testing::TempDir dir;
  testing::writeFile(dir / "really-pdb.cif", pdb);
  testing::writeGzipFile(dir / "really-cif.pdb.gz", cif);
  struct Case {
    const char* file;
    char element;
    float x;
  };
  for (const Case& c : {Case{"really-pdb.cif", 'C', 1}, Case{"really-cif.pdb.gz", 'O', 4}}) {
    SCOPED_TRACE(c.file);
    std::ostringstream console;
    Converter converter((dir / c.file).c_str(), console);
    ASSERT_EQ(converter.status, 0);
    ASSERT_EQ(converter.molecule->atomCount, 1);
    EXPECT_EQ(converter.molecule->atoms[0].element(), c.element);
    EXPECT_EQ(converter.molecule->atoms[0].x, c.x);
  }
}

TEST(ReadInput, TextThatDoesNotFitIsNoMemory) {
  // Memory running out while the text is kept, here at the source's first
  // read, in the PDB text and in mmCIF alike.
  class OutOfMemory : public LineSource {
   public:
    explicit OutOfMemory(std::string start) : start_(std::move(start)) {}

   protected:
    long long readSome(char* buffer, std::size_t size) override {
      if (given_) throw std::bad_alloc();
      given_ = true;
      std::size_t count = std::min(size, start_.size());
      start_.copy(buffer, count);
      return static_cast<long long>(count);
    }

   private:
    std::string start_;
    bool given_ = false;
  };
  for (const char* start : {"HEADER    X\n", "data_x\n"}) {
    SCOPED_TRACE(start);
    std::ostringstream console;
    Converter converter(nullptr, console);
    EXPECT_EQ(converter.loadPdb(std::make_unique<OutOfMemory>(start)), kNoMemory);
    EXPECT_EQ(converter.molecule->atomCount, 0);
    EXPECT_EQ(converter.molecule->atoms, nullptr);
    EXPECT_EQ(console.str(), "");
  }
}

}  // namespace
}  // namespace molworld
