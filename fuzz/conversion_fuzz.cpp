// A whole conversion from PDB text in memory into a world in memory, in
// SPACEFILL, BALLANDSTICK or WIREFRAME (the first byte picks the mode; the
// rest is the PDB text). Every world must be a whole document.
#include <memory>
#include <string>

#include "driver/converter.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  if (size == 0) return 0;
  int mode = 1 + data[0] % 3;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  Converter converter(nullptr, fuzz::nullConsole());
  converter.style.enableBackground();
  converter.status = converter.loadPdb(std::make_unique<StringLineSource>(std::move(text)));
  auto sink = std::make_unique<StringSink>();
  StringSink& world = *sink;
  converter.convert(std::move(sink), mode);
  fuzz::require(converter.status == 0 || converter.status == -2, "an unknown conversion status");
  fuzz::checkWorld(world.text(), mode == 1 ? "SPACEFILL" : mode == 2 ? "BALLANDSTICK" : "WIREFRAME");
  return 0;
}
