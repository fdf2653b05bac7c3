// Loading the largest real structure from its file, as a conversion does:
// 2btv as PDB text and as mmCIF (made by `gemmi convert`), each plain and
// gzip. The mmCIF load should take at most three times the PDB load.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/converter.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

void gzipCopy(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  gzFile out = gzopen(to.c_str(), "w6");
  gzwrite(out, text.str().data(), static_cast<unsigned>(text.str().size()));
  gzclose(out);
}

// The inputs, made once in a scratch folder that goes with them: index 0
// PDB, 1 PDB gzip, 2 mmCIF, 3 mmCIF gzip; an empty path where one cannot be
// had.
class Inputs {
 public:
  Inputs() : paths_(4) {
    fs::path pdb = fs::path(SHARED_DIR) / "pdb" / "2btv.pdb";
    if (!fs::exists(pdb)) return;
    scratch_ = fs::temp_directory_path() / ("molworld-input-bench-" + std::to_string(::getpid()));
    fs::create_directories(scratch_);
    paths_[0] = pdb;
    paths_[1] = scratch_ / "2btv.pdb.gz";
    gzipCopy(pdb, paths_[1]);
    fs::path cif = scratch_ / "2btv.cif";
    std::string command = "gemmi convert '" + pdb.string() + "' '" + cif.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0 && fs::exists(cif)) {
      paths_[2] = cif;
      paths_[3] = scratch_ / "2btv.cif.gz";
      gzipCopy(cif, paths_[3]);
    }
  }
  ~Inputs() {
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
  }
  const fs::path& operator[](std::size_t i) const { return paths_[i]; }

 private:
  fs::path scratch_;
  std::vector<fs::path> paths_;
};

const Inputs& inputs() {
  static const Inputs made;
  return made;
}

void LoadFile(benchmark::State& state) {
  const fs::path& path = inputs()[std::size_t(state.range(0))];
  if (path.empty()) return state.SkipWithError("needs ../shared/pdb/2btv.pdb (and gemmi for mmCIF)");
  std::ostringstream console;
  for (auto _ : state) {
    Converter converter(path.c_str(), console);
    if (converter.status != 0) return state.SkipWithError("the input did not load");
    benchmark::DoNotOptimize(converter.molecule->atoms.get());
    console.str("");
  }
  state.SetLabel(path.filename().string());
}

BENCHMARK(LoadFile)->ArgName("input")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molworld
