// The model side of a cartoon and its geometry for big88k (2btv's atom
// records copied, each copy 400 A further along x, to 88,512 atoms, as
// bench/conversion_floor.py makes it): about 11,300 residues of helices,
// strands and loops in 15 chains of two copies each. Arg 1 keeps 2btv's
// HELIX and SHEET records (they name every chain); arg 0 is the file as
// conversion_floor.py writes it, without them, so that DSSP assigns every
// chain. LoadBig88k is the reading and the bond search a conversion runs first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cartoon/cartoon.h"
#include "cartoon/molecule_trace.h"
#include "driver/converter.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

constexpr int kBig88kAtoms = 88'512;

std::string big88k(bool withRecords) {
  std::ifstream in(fs::path(SHARED_DIR) / "pdb" / "2btv.pdb");
  std::vector<std::string> atoms;
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0)
      atoms.push_back(line);
    else if (withRecords && (line.rfind("HELIX ", 0) == 0 || line.rfind("SHEET ", 0) == 0))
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
  return text + "END\n";
}

const std::string& big88kText(bool withRecords) {
  static const std::string texts[2] = {big88k(false), big88k(true)};
  return texts[withRecords];
}

std::unique_ptr<Converter> loaded(bool withRecords) {
  static std::ostringstream console;
  auto converter = std::make_unique<Converter>(nullptr, console);
  converter->loadPdb(std::make_unique<StringLineSource>(big88kText(withRecords)));
  return converter;
}

const Molecule& big88kMolecule(bool withRecords) {
  static const std::unique_ptr<Converter> converters[2] = {loaded(false), loaded(true)};
  return *converters[withRecords]->molecule;
}

void LoadBig88k(benchmark::State& state) {
  if (big88kText(false).empty()) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  for (auto _ : state) benchmark::DoNotOptimize(loaded(false));
}

void ModelSide(benchmark::State& state) {
  const Molecule& m = big88kMolecule(state.range(0) != 0);
  if (m.atomCount == 0) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  std::size_t residues = 0;
  for (auto _ : state) {
    cartoon::MoleculeTrace trace = cartoon::traceMolecule(m);
    residues = trace.residues.size();
    benchmark::DoNotOptimize(trace);
  }
  state.counters["residues"] = static_cast<double>(residues);
}

void CartoonGeometry(benchmark::State& state) {
  const Molecule& m = big88kMolecule(true);
  if (m.atomCount == 0) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  cartoon::MoleculeTrace trace = cartoon::traceMolecule(m);
  std::size_t triangles = 0, vertices = 0;
  for (auto _ : state) {
    cartoon::CartoonMesh mesh = cartoon::buildCartoon(trace.chains);
    triangles = mesh.indices.size() / 3;
    vertices = mesh.positions.size();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["triangles"] = static_cast<double>(triangles);
}

// From the loaded molecule to the cartoon's mesh: what CARTOON adds to a load.
void ModelSideAndGeometry(benchmark::State& state) {
  const Molecule& m = big88kMolecule(state.range(0) != 0);
  if (m.atomCount == 0) return state.SkipWithError("../shared/pdb/2btv.pdb is absent");
  for (auto _ : state) benchmark::DoNotOptimize(cartoon::buildCartoon(cartoon::traceMolecule(m).chains));
}

BENCHMARK(LoadBig88k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ModelSide)->ArgName("records")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CartoonGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ModelSideAndGeometry)
    ->ArgName("records")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace molworld
