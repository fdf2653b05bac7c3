// The cartoon's geometry for big88k (2btv's atom records copied, each copy
// 400 A further along x, to 88,512 atoms, as bench/conversion_floor.py makes
// it): about 11,000 residues of helices, strands and loops in 27 chains.
// Reading the residues is left out of the timing; the mesh is the job.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cartoon/cartoon.h"
#include "support/cartoon_residues.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

constexpr int kBig88kAtoms = 88'512;

// The assembly's PDB text: its HELIX and SHEET records name chains of the
// first copy only, as in the converter's benchmark input.
std::string big88k() {
  std::ifstream in(fs::path(SHARED_DIR) / "pdb" / "2btv.pdb");
  std::vector<std::string> atoms;
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0)
      atoms.push_back(line);
    else if (line.rfind("HELIX ", 0) == 0 || line.rfind("SHEET ", 0) == 0)
      text += line + "\n";
  }
  if (atoms.empty()) return "";
  for (int n = 0, copy = 0; n < kBig88kAtoms; ++copy) {
    for (const std::string& line : atoms) {
      if (n == kBig88kAtoms) break;
      char x[16];
      std::snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + 400.0 * copy);
      text += line.substr(0, 30) + x + line.substr(38) + "\n";
      ++n;
    }
  }
  return text;
}

const testing::CartoonResidues& big88kResidues() {
  static const testing::CartoonResidues residues = testing::readCartoonResidues(big88k());
  return residues;
}

void CartoonGeometry(benchmark::State& state) {
  const testing::CartoonResidues& input = big88kResidues();
  if (input.chains.empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  std::size_t triangles = 0, vertices = 0;
  for (auto _ : state) {
    cartoon::CartoonMesh mesh = cartoon::buildCartoon(input.chains);
    triangles = mesh.indices.size() / 3;
    vertices = mesh.positions.size();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["residues"] = static_cast<double>(input.chainOfKey.size());
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(CartoonGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace molworld
