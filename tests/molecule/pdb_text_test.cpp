/*
 * Checks what PdbText keeps of a text that a LineSource hands it, and when a reading fails. The
 * tests build records with atomLine, run them through read, and compare atomRecords and
 * conectRecords with the expected lists or counts. A RecordList is also filled directly, with
 * enough text to span several blocks. A source that fails on its second read shows that an error
 * matters only while later records could still count.
 */
#include "molecule/pdb_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;

// Copies the records in the order forEach visits them. A size() that disagrees with the visits
// fails the calling test, but the list is still returned for the caller to compare.
std::vector<std::string> all(const RecordList& records) {
  std::vector<std::string> texts;
  records.forEach([&](std::string_view record) { texts.emplace_back(record); });
  EXPECT_EQ(texts.size(), records.size());
  return texts;
}

TEST(PdbText, KeepsTheAtomRecordsBeforeTheStopAndTheConectRecords) {
  const std::string a = atomLine(" CA ", 1, 2, 3), h = atomLine(" H  ", 0, 0, 0, "HETATM");
  const std::string b = atomLine(" CB ", 1, 2, 3, "ATOM  ", 7);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> atoms, conects;
  };
  // END stops the reading only with a blank after it, so END and a line end lets the next atom in.
  // In the last row, REMARK and 143 blanks fill one piece of 149 characters, so the next piece
  // starts exactly at the atom record.
  std::vector<Case> cases = {
      {"other records are dropped", "HEADER    X\n" + a + "TER\nANISOU\n" + h + "MASTER\n", {a, h}, {}},
      {"atoms after the stop are not kept, CONECT records are",
       a + "CONECT    1    1\nENDMDL\n" + h + "CONECT    1    2\n",
       {a},
       {"CONECT    1    1\n", "CONECT    1    2\n"}},
      {"after the stop, a CONECT naming no atom read by its serial is dropped",
       a + b + "END \nCONECT    7    1\nCONECT    2    1\nCONECT    1    1\nCONECT     \n",
       {a, b},
       {"CONECT    7    1\n", "CONECT    1    1\n"}},
      {"before it, every CONECT is kept", "CONECT    9    1\n" + a, {a}, {"CONECT    9    1\n"}},
      {"no stop line: to the end", a + "END\n" + a, {a, a}, {}},
      {"a piece of a long line that starts as an atom record", "REMARK" + std::string(143, ' ') + a, {a}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdbText text;
    StringLineSource source(c.text);
    ASSERT_TRUE(text.read(source));
    EXPECT_EQ(all(text.atomRecords()), c.atoms);
    EXPECT_EQ(all(text.conectRecords()), c.conects);
  }
}

TEST(PdbText, RecordsFillBlockAfterBlockInOrder) {
  // 20,000 pieces of 149 characters: about three blocks, each piece whole.
  RecordList list;
  std::vector<std::string> added;
  for (int i = 0; i < 20000; ++i) {
    std::string piece = std::to_string(i);
    // The number in front makes each full piece distinct. Every seventh piece is cut to nothing,
    // since an empty record must keep its place and be counted too.
    piece.resize(i % 7 == 0 ? 0 : 149, char('a' + i % 26));
    list.add(piece);
    added.push_back(piece);
  }
  EXPECT_TRUE(all(list) == added);
}

TEST(PdbText, WhatIsKeptStaysSmallWhateverTheFileHolds) {
  // A trajectory of 2000 models keeps its first; a 20 MB line nothing; the
  // CONECT records after the stop only those that name an atom.
  std::string trajectory;
  for (int model = 0; model < 2000; ++model)
    trajectory += "MODEL\n" + atomLine(" C  ", model, 0, 0) + atomLine(" O  ", model, 1, 0) + "ENDMDL\n";
  // Serials 1000 to 2999, carried by neither of the two atoms kept, so all 2000 records are
  // dropped.
  for (int i = 0; i < 2000; ++i) trajectory += "CONECT " + std::to_string(1000 + i) + "    1\n";
  std::string oneLine(20 << 20, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::size_t atoms, conects;
  };
  std::vector<Case> cases = {
      {"a trajectory", trajectory, 2, 0},
      {"one endless line", oneLine, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdbText text;
    StringLineSource source(c.text);
    ASSERT_TRUE(text.read(source));
    EXPECT_EQ(text.atomRecords().size(), c.atoms);
    EXPECT_EQ(text.conectRecords().size(), c.conects);
  }
}

// Gives its text, then only read errors.
class FailingAfterText : public LineSource {
 public:
  explicit FailingAfterText(std::string text) : text_(std::move(text)) {}

 protected:
  // Hands over the text in the first call and returns -1 in each later one. Text beyond size would
  // be lost, so keep it short.
  long long readSome(char* buffer, std::size_t size) override {
    if (given_) return -1;
    given_ = true;
    std::size_t count = std::min(size, text_.size());
    text_.copy(buffer, count);
    return static_cast<long long>(count);
  }

 private:
  std::string text_;
  bool given_ = false;
};

TEST(PdbText, ReadErrorsFailTheReadingUnlessNothingCanCountAnyMore) {
  const std::string padding(400, '\n');
  PdbText withAtoms;
  FailingAfterText broken(atomLine(" C  ", 0, 0, 0) + "END \n" + padding);
  // A CONECT record after the stop could still name the atom kept, so the reading must go on and
  // meets the error.
  EXPECT_FALSE(withAtoms.read(broken));
  // With no atom before the stop line, what follows it is never read.
  PdbText noAtoms;
  FailingAfterText brokenAfterStop("HEADER    X\nEND \n" + padding);
  EXPECT_TRUE(noAtoms.read(brokenAfterStop));
  EXPECT_EQ(noAtoms.atomRecords().size(), 0u);
}

}  // namespace
}  // namespace molworld
