// The distance step on the largest real structures and on a synthetic
// 100,000-atom one: the grid search against the all-pairs loop, and the whole
// bond pass (distances and CONECT records) as loading runs it; and a million
// atoms at one point beside a million of a real structure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "molecule/distance_bonds.h"
#include "molecule/element.h"
#include "molecule/molecule.h"

namespace molworld {
namespace {

std::string sharedPdb(const std::string& name) { return std::string(SHARED_DIR) + "/pdb/" + name; }

// A molecule loaded as far as the bond pass; atomCount 0 when the file is absent.
std::unique_ptr<Molecule> loadWithoutBonds(const std::string& path) {
  auto molecule = std::make_unique<Molecule>();
  if (!std::filesystem::exists(path)) return molecule;
  molecule->openInput(path);
  if (!molecule->input) return molecule;
  std::int32_t count = molecule->countAtoms();
  if (count == 0 || molecule->allocateAtoms(count) < 0) return molecule;
  molecule->atomCount = count;
  molecule->readAtoms();
  return molecule;
}

std::vector<Atom> realAtoms(const std::string& name) {
  std::unique_ptr<Molecule> molecule = loadWithoutBonds(sharedPdb(name));
  return std::vector<Atom>(molecule->atoms.get(), molecule->atoms.get() + molecule->atomCount);
}

// Protein-like density: atoms on a lattice 1.5 Angstrom apart, each moved by
// up to 0.25 on every axis, with an element mix of a protein with hydrogens.
std::vector<Atom> syntheticAtoms(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
  const char mix[] = "CCCCCCCNNOOOSHHH";
  int side = int(std::ceil(std::cbrt(double(count))));
  std::vector<Atom> atoms(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Atom& atom = atoms[std::size_t(i)];
    atom.letter = mix[random() % (sizeof mix - 1)];
    atom.atomicNumber = atomicNumber({}, atom.letter);
    atom.x = 1.5f * float(i % side) + jitter(random);
    atom.y = 1.5f * float(i / side % side) + jitter(random);
    atom.z = 1.5f * float(i / side / side) + jitter(random);
  }
  return atoms;
}

// Runs search on a fresh copy of atoms in every iteration; the copying is not timed.
template <void (*search)(std::span<Atom>)>
void runSearch(benchmark::State& state, const std::vector<Atom>& atoms) {
  if (atoms.empty()) {
    state.SkipWithError("input absent (../shared/pdb not found)");
    return;
  }
  std::size_t bonds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Atom> copy = atoms;
    state.ResumeTiming();
    search(copy);
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    bonds = 0;
    for (const Atom& atom : copy)
      for (std::int32_t slot : atom.bonds[Inferred]) bonds += slot != kEmptySlot;
    state.ResumeTiming();
  }
  state.counters["atoms"] = double(atoms.size());
  state.counters["bonds"] = double(bonds);
}

// The worst case of the search: a million carbon atoms at one point, each
// within reach of every other.
const std::vector<Atom>& coincident1M() {
  static const std::vector<Atom> atoms = [] {
    Atom carbon;
    carbon.letter = 'C';
    carbon.atomicNumber = 6;
    carbon.x = carbon.y = carbon.z = 1.5f;
    return std::vector<Atom>(1000000, carbon);
  }();
  return atoms;
}

// A million atoms of a real structure: copies of 2btv, each 400 A along x
// from the one before (as bench/conversion_floor.py makes its assemblies).
const std::vector<Atom>& real1M() {
  static const std::vector<Atom> atoms = [] {
    std::vector<Atom> one = realAtoms("2btv.pdb"), all;
    for (int copy = 0; !one.empty() && all.size() < 1000000; ++copy)
      for (const Atom& atom : one) {
        if (all.size() == 1000000) break;
        all.push_back(atom);
        all.back().x += 400.0f * float(copy);
      }
    return all;
  }();
  return atoms;
}

void BM_GridSearch_Coincident1M(benchmark::State& state) { runSearch<inferBonds>(state, coincident1M()); }
void BM_GridSearch_Real1M(benchmark::State& state) { runSearch<inferBonds>(state, real1M()); }
BENCHMARK(BM_GridSearch_Coincident1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSearch_Real1M)->Unit(benchmark::kMillisecond);

const std::vector<Atom>& synthetic100k() {
  static const std::vector<Atom> atoms = syntheticAtoms(100000);
  return atoms;
}

void BM_GridSearch_Synthetic100k(benchmark::State& state) { runSearch<inferBonds>(state, synthetic100k()); }
void BM_AllPairs_Synthetic100k(benchmark::State& state) {
  runSearch<inferBondsAllPairs>(state, synthetic100k());
}
BENCHMARK(BM_GridSearch_Synthetic100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPairs_Synthetic100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridSearch_RealFile(benchmark::State& state, const char* name) {
  runSearch<inferBonds>(state, realAtoms(name));
}
void BM_AllPairs_RealFile(benchmark::State& state, const char* name) {
  runSearch<inferBondsAllPairs>(state, realAtoms(name));
}
BENCHMARK_CAPTURE(BM_GridSearch_RealFile, 2btv, "2btv.pdb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllPairs_RealFile, 2btv, "2btv.pdb")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSearch_RealFile, pbc, "pbc.pdb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllPairs_RealFile, pbc, "pbc.pdb")->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole bond pass on a loaded file: the distance step and the third
// reading of the input for its CONECT records. The slots are emptied again
// between iterations, outside the timing.
void BM_FindBonds_RealFile(benchmark::State& state, const char* name) {
  std::unique_ptr<Molecule> molecule = loadWithoutBonds(sharedPdb(name));
  if (molecule->atomCount == 0) {
    state.SkipWithError("input absent (../shared/pdb not found)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t i = 0; i < molecule->atomCount; ++i)
      for (auto& group : molecule->atoms[i].bonds)
        for (auto& slot : group) slot = kEmptySlot;
    state.ResumeTiming();
    molecule->findBonds();
  }
  state.counters["atoms"] = double(molecule->atomCount);
}
BENCHMARK_CAPTURE(BM_FindBonds_RealFile, 2btv, "2btv.pdb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindBonds_RealFile, pbc, "pbc.pdb")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molworld
