/*
 * Sets up and tears down a conversion's streams and atom table, reporting a failed open through
 * status and a failed allocation through the return value.
 */
#include "molecule/molecule.h"

#include <new>

#include "output/gzip_sink.h"

namespace molworld {

// Left to declaration order, input would go first and the table last.
Molecule::~Molecule() {
  atoms.reset();
  input.reset();
  output.reset();
}

void Molecule::openInput(const std::string& path) { openInput(GzipLineSource::open(path)); }

void Molecule::openInput(std::unique_ptr<LineSource> source) {
  input = std::move(source);
  if (!input) status = -4;
}

void Molecule::openOutput(const std::string& path, const char* mode) {
  std::unique_ptr<OutputSink> sink = GzipSink::open(path, mode);
  openOutput(std::move(sink));
}

void Molecule::openOutput(std::unique_ptr<OutputSink> sink) {
  if (sink) {
    output = std::move(sink);
  } else {
    // Keeps output non-null after a failed open; the -5 overwrites an earlier -4.
    output = std::make_unique<NullSink>();
    status = -5;
  }
}

int Molecule::allocateAtoms(std::int32_t count) {
  // The new table is allocated before the old one is freed, so both briefly coexist.
  atoms.reset(new (std::nothrow) Atom[static_cast<std::size_t>(count)]);
  return atoms ? 0 : -1;
}

}  // namespace molworld
