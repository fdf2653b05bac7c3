#pragma once
// The secondary structure assignment judged by mkdssp (Debian package
// dssp): both read the same residues, and their codes are compared per
// residue in the three classes helix, strand and other.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "secondary/backbone.h"
#include "secondary/secondary_code.h"

namespace molworld::testing {

// mkdssp's full path from PATH; empty when it is not installed.
std::string findMkdssp();

// The polymer residues of the first model of a PDB or mmCIF file (plain or
// gzip), chain after chain, as molworld reads them (backboneResidues);
// none for a file without atoms. Throws when molworld cannot read it.
std::vector<BackboneResidue> readBackbone(const std::filesystem::path& file);

// The mmCIF text mkdssp reads for residues: the main-chain atoms of their
// complete residues, one asym id per run of a chain, each residue numbered
// by its index in residues (plus one) so that the answer maps back.
// Empty when there is no complete residue; throws for more than 62 runs
// holding one (the classic DSSP format has one character for the chain).
std::string mkdsspInput(const std::vector<BackboneResidue>& residues);

// One residue line of mkdssp's classic output.
struct DsspLine {
  int number = 0;  // the residue number as the input gave it
  char insertionCode = ' ', chain = ' ';
  SecondaryCode code = SecondaryCode::Loop;
};

// The residue lines of a classic DSSP file (break lines left out). Throws
// std::runtime_error when it holds no residue table.
std::vector<DsspLine> parseClassicDssp(const std::string& text);

// A program run with its output to files: stdout to out, stderr to err.
struct Command {
  std::vector<std::string> argv;
  std::filesystem::path out, err;
  int exitCode = -1;  // filled by runConcurrently
};

// Runs the commands, up to jobs at once, and fills in their exit codes.
void runConcurrently(std::vector<Command>& commands, unsigned jobs);

struct Agreement {
  std::size_t residues = 0;   // listed by mkdssp or given a structure by us
  std::size_t sameClass = 0;  // helix, strand, other
  std::size_t sameCode = 0;   // the letter itself
  Agreement& operator+=(const Agreement& other);
  double classShare() const { return residues ? double(sameClass) / double(residues) : 1.0; }
};

// Ours against theirs residue by residue, over the residues mkdssp lists
// and any other that we give a structure (theirs then counts as Loop).
Agreement compareCodes(const std::vector<SecondaryCode>& ours,
                       const std::vector<std::optional<SecondaryCode>>& theirs);

// One file's result: the agreement, or in note why it was not judged:
// no protein or too large to judge here, or a failure (failed: molworld or
// mkdssp could not read it, mkdssp's answer made no sense).
struct FileVerdict {
  std::string file;
  Agreement agreement;
  std::string note;
  bool failed = false;
  bool judged() const { return note.empty(); }
};

// Judges each file, running up to jobs mkdssp at a time; a file with more
// than maxResidues complete residues is not judged (its note says so).
std::vector<FileVerdict> judgeFiles(const std::string& mkdssp, const std::vector<std::filesystem::path>& files,
                                    unsigned jobs, std::size_t maxResidues);

// The structure files of the real collection (.pdb, .ent, .cif, each maybe
// .gz): those of tests/data, examples/ and ../shared/pdb, sorted by name.
std::vector<std::filesystem::path> realStructureFiles();

// A table of the verdicts, one line a file, then the total.
std::string verdictTable(const std::vector<FileVerdict>& verdicts);

}  // namespace molworld::testing
