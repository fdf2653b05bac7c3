// The secondary structure assignment on big88k: 2btv's atom records copied,
// each copy 400 A further along x, to 88,512 atoms (bench/conversion_floor.py
// makes the same input): 11,294 residues, read from their PDB columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "secondary/dssp.h"

namespace molworld {
namespace {

// Rebuilds backbone residues straight from fixed PDB columns, without the molecule loader, and
// times only the assignment run over them.
constexpr std::size_t kAtoms = 88'512;
constexpr float kCopyShift = 400;

// The length test matters because substr throws when its start lies past the end; a short record
// gives an empty field instead.
std::string column(const std::string& line, std::size_t from, std::size_t width) {
  return line.size() > from ? line.substr(from, width) : std::string();
}

// An all-blank field comes out empty: the first erase removes everything, and npos + 1 wraps to 0
// in the second.
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<BackboneResidue> big88k() {
  std::vector<std::string> records;
  std::ifstream in(std::filesystem::path(SHARED_DIR) / "pdb" / "2btv.pdb");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0) records.push_back(line);
  std::vector<BackboneResidue> residues;
  std::string lastKey;
  // The emptiness test comes first, since the modulo and divisions below would otherwise divide by
  // zero when the file is absent.
  for (std::size_t n = 0; !records.empty() && n < kAtoms; ++n) {
    const std::string& line = records[n % records.size()];
    // Integer division gives the copy number: with 1,000 records, n = 2,500 is record 500 of copy
    // 2, shifted by 800.
    float shift = kCopyShift * float(n / records.size());
    // The copy number also means the key is never empty, so the first record always opens a
    // residue and residues.back() below is valid.
    std::string key = column(line, 17, 10) + std::to_string(n / records.size());
    if (key != lastKey) {
      BackboneResidue r;
      r.chain = column(line, 21, 1);
      r.number = std::stoi(column(line, 22, 4));
      r.insertionCode = column(line, 26, 1).empty() ? ' ' : line[26];
      r.name = trimmed(column(line, 17, 3));
      residues.push_back(r);
      lastKey = key;
    }
    BackbonePoint p{std::stof(column(line, 30, 8)) + shift, std::stof(column(line, 38, 8)),
                    std::stof(column(line, 46, 8))};
    std::string name = trimmed(column(line, 12, 4));
    BackboneResidue& r = residues.back();
    // The first record of each atom name wins, so a later alternate position in the same residue
    // does not replace it.
    for (auto [atom, slot] : {std::pair{"N", &r.n}, {"CA", &r.ca}, {"C", &r.c}, {"O", &r.o}})
      if (name == atom && !*slot) *slot = p;
  }
  return residues;
}

void AssignSecondaryStructure(benchmark::State& state) {
  // Static, so repeated calls of this function reuse the parsed residues.
  static const std::vector<BackboneResidue> residues = big88k();
  if (residues.empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  for (auto _ : state) benchmark::DoNotOptimize(assignSecondaryStructure(residues));
  state.counters["residues"] = double(residues.size());
}

BENCHMARK(AssignSecondaryStructure)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molworld
