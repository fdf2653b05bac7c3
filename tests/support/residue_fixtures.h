#pragma once
// PDB text of small made-up residues for the tests of the model side: every
// field the residue reading uses, and geometry good enough for its bond
// tests (peptide C-N 1.3 A, O3'-P 1.6 A, guides 3.8 and 6 A apart).
#include <string>

namespace molworld::testing {

class PdbFixture {
 public:
  // Starts a residue; the atoms added next are its own.
  PdbFixture& residue(const std::string& name, char chain, int number, char insertion = ' ',
                      bool hetatm = false);
  // One atom of the current residue. name as columns 13-16 hold it (" CA ",
  // "SE  "), element as columns 77-78 (" C", "SE").
  PdbFixture& atom(const std::string& name, double x, double y, double z, const std::string& element,
                   char altLoc = ' ', double bFactor = 0);
  // The N, CA, C and O of an amino acid of an extended strand along x at
  // step `at` (3.8 A a step), bonded to those of the steps beside it; CA
  // with the B-factor given, the others 0.
  PdbFixture& mainChain(double at, double caBFactor = 0);
  // The sugar-phosphate backbone of a nucleotide at step `at` (6 A a step)
  // along x, without its P where withPhosphate is false, bonded O3' to P to
  // those of the steps beside it; and the base's rings (a purine's two, a
  // pyrimidine's one) beside it in y. P has the B-factor given, the others 0.
  PdbFixture& nucleotideBackbone(double at, bool withPhosphate = true, bool purine = true,
                                 double pBFactor = 0);
  // A line kept as it is (HELIX, SHEET, END).
  PdbFixture& record(const std::string& line);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string residueName_ = "ALA";
  char chain_ = 'A', insertion_ = ' ';
  int number_ = 1, serial_ = 0;
  bool hetatm_ = false;
};

// A HELIX record of class 1 from (chain, first, firstInsertion) to last.
std::string helixRecord(char chain, int first, char firstInsertion, int last, char lastInsertion,
                        char lastChain = '\0');
// A SHEET record from first to last of chain.
std::string strandRecord(char chain, int first, int last);

}  // namespace molworld::testing
