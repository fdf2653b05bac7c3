#pragma once
// A converter loaded from in-memory text, with what loading printed.
#include <memory>
#include <sstream>
#include <string>

#include "driver/converter.h"

namespace molworld::testing {

struct Loaded {
  ConversionStatus status;
  std::string console;                         // what loading printed
  std::unique_ptr<std::ostringstream> stream;  // the converter's console, kept alive with it
  std::unique_ptr<Converter> converter;
  const Molecule& molecule() const { return *converter->molecule; }
};

// Loads text (PDB or mmCIF) as a file of that content would load.
Loaded load(const std::string& text);
// Loads a PDB or mmCIF file (plain or gzip) as the program does.
Loaded loadFile(const std::string& path);

// A conversion of a file into text, as the program makes it (background on,
// no texture in the working folder); the converter is kept for its atoms.
struct Converted {
  std::unique_ptr<std::ostringstream> console;
  std::unique_ptr<Converter> converter;
  std::string world;
};
Converted convertToText(const std::string& path, int displayMode);

}  // namespace molworld::testing
