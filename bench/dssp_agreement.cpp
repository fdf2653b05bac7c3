// How far the secondary structure assignment agrees with mkdssp over the
// structure files of ../shared/pdb (or the files named), per file and in
// all: the figure in the README.
//
//     build/dssp_agreement [FILE ...]
//
// The first table is the judge of the tests: mkdssp reads the same residues
// as ours, as a minimal mmCIF. The second runs mkdssp on each file itself,
// where it can read it, and matches residues by chain, number and
// insertion code.
#include <iostream>
#include <map>
#include <thread>
#include <tuple>

#include "secondary/dssp.h"
#include "support/dssp_judge.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::Agreement;

using ResidueKey = std::tuple<std::string, int, char>;

// Ours against mkdssp's answer for the file itself; nullopt when mkdssp
// could not read it or listed no residue.
std::optional<Agreement> compareWithFileRun(const fs::path& file, const testing::Command& run) {
  if (run.exitCode != 0) return std::nullopt;
  std::vector<testing::DsspLine> lines;
  try {
    lines = testing::parseClassicDssp(testing::readFile(run.argv.back()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (lines.empty()) return std::nullopt;
  std::vector<BackboneResidue> residues = testing::readBackbone(file);
  std::vector<SecondaryCode> ours = assignSecondaryStructure(residues);
  std::map<ResidueKey, int> index;  // -1 for a key that two residues share
  for (std::size_t i = 0; i < residues.size(); ++i) {
    const BackboneResidue& r = residues[i];
    auto [it, added] = index.emplace(ResidueKey{r.chain, r.number, r.insertionCode ? r.insertionCode : ' '}, int(i));
    if (!added) it->second = -1;
  }
  // mkdssp lists each name of a residue modelled as two (SER in conformer
  // A, THR in B) apart, where molworld keeps one: such keys are left out.
  std::map<ResidueKey, int> listed;
  for (const testing::DsspLine& line : lines) ++listed[{std::string(1, line.chain), line.number, line.insertionCode}];
  std::vector<SecondaryCode> matchedOurs;
  std::vector<std::optional<SecondaryCode>> matchedTheirs;
  for (const testing::DsspLine& line : lines) {
    ResidueKey key{std::string(1, line.chain), line.number, line.insertionCode};
    auto it = index.find(key);
    if (it == index.end() || it->second < 0 || listed[key] > 1) continue;
    matchedOurs.push_back(ours[std::size_t(it->second)]);
    matchedTheirs.push_back(line.code);
  }
  return testing::compareCodes(matchedOurs, matchedTheirs);
}

int run(int argc, char** argv) {
  std::string mkdssp = testing::findMkdssp();
  if (mkdssp.empty()) {
    std::cerr << "mkdssp is not installed (apt-get install dssp)\n";
    return 2;
  }
  std::vector<fs::path> files(argv + 1, argv + argc);
  if (files.empty()) files = testing::realStructureFiles();
  if (files.empty()) {
    std::cerr << "../shared/pdb is absent: name the files to judge\n";
    return 2;
  }
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  std::vector<testing::FileVerdict> verdicts = testing::judgeFiles(mkdssp, files, jobs, SIZE_MAX);
  std::cout << "Ours against mkdssp on the same residues (first model):\n\n" << testing::verdictTable(verdicts);

  testing::TempDir scratch;
  std::vector<testing::Command> runs;
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::string stem = std::to_string(k);
    runs.push_back({{mkdssp, "--output-format", "dssp", fs::absolute(files[k]).string(),
                     (scratch / (stem + ".dssp")).string()},
                    scratch / (stem + ".out"),
                    scratch / (stem + ".err")});
  }
  testing::runConcurrently(runs, jobs);
  std::vector<testing::FileVerdict> direct;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!verdicts[k].judged()) continue;
    testing::FileVerdict v;
    v.file = verdicts[k].file;
    if (std::optional<Agreement> a = compareWithFileRun(files[k], runs[k]))
      v.agreement = *a;
    else
      v.note = (runs[k].exitCode == 0 ? "mkdssp lists no residue" : "mkdssp cannot read it") + std::string(" (exit ") +
               std::to_string(runs[k].exitCode) + ")";
    direct.push_back(v);
  }
  std::cout << "\nOurs against mkdssp run on each file itself, residues matched by chain, number and "
               "insertion code:\n\n"
            << testing::verdictTable(direct);
  return 0;
}

}  // namespace
}  // namespace molworld

int main(int argc, char** argv) { return molworld::run(argc, argv); }
