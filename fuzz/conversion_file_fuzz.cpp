// A whole conversion through files, as a user's run makes it: the PDB text
// goes into a file, plain or gzip (the first byte picks that and the mode:
// SPACEFILL, BALLANDSTICK or WIREFRAME; the rest is the text), is read
// through its path, and the world is staged by the gzip output over an
// earlier world. Read back with zlib, the world of a successful conversion
// must be a whole gzip file holding a whole document; a failed one must
// leave the earlier world as it was. The folder must hold nothing else: no
// temporary file left behind.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/converter.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using molworld::fuzz::require;

void writeGzip(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  gzFile file = gzopen(path.c_str(), "wb6");
  require(file != nullptr, "cannot write the gzip input");
  require(size == 0 || gzwrite(file, data, static_cast<unsigned>(size)) == static_cast<int>(size),
          "cannot write the gzip input");
  require(gzclose(file) == Z_OK, "cannot write the gzip input");
}

// The whole text of a gzip file; aborts unless it is whole and well-formed.
std::string readWorld(const fs::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  require(file != nullptr, "no world file");
  std::string text;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  int error = Z_OK;
  gzerror(file, &error);
  require(n == 0 && error == Z_OK, "the world is no whole gzip file");
  gzclose(file);
  return text;
}

std::string readBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  if (size == 0) return 0;
  int mode = 1 + data[0] % 3;
  bool gzip = (data[0] / 3) % 2 == 1;
  const fs::path& dir = fuzz::scratchDir();
  const fs::path input = dir / (gzip ? "in.pdb.gz" : "in.pdb");
  const fs::path output = dir / "w.wrl.gz";
  if (gzip)
    writeGzip(input, data + 1, size - 1);
  else
    fuzz::writeBytes(input, data + 1, size - 1);
  const std::string earlier = "earlier";
  fuzz::writeBytes(output, reinterpret_cast<const std::uint8_t*>(earlier.data()), earlier.size());

  ConversionStatus status;
  {
    Converter converter(input.c_str(), fuzz::nullConsole());
    converter.style.enableBackground();
    converter.convert(output.string(), mode, "w9");
    status = converter.status;
    // A plain text that happens to open like gzip is read (and refused) as gzip.
    require(status == 0 || status == -2 || status == -4, "an unexpected conversion status");
  }
  if (status == 0)
    fuzz::checkWorld(readWorld(output), mode == 1 ? "SPACEFILL" : mode == 2 ? "BALLANDSTICK" : "WIREFRAME");
  else
    require(readBytes(output) == earlier, "a failed conversion replaced the earlier world");
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++entries;
  }
  require(entries == 2, "a file besides the input and the world");
  fs::remove(input);
  return 0;
}
