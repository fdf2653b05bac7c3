#include "driver/converter.h"

#include <fstream>
#include <ostream>

#include "driver/status.h"
#include "vrml/world.h"

namespace molworld {

Converter::Converter(const char* inputPath, std::ostream& consoleStream)
    : console(consoleStream), molecule(std::make_unique<Molecule>()) {
  status = molecule->status;
  if (status < 0 || inputPath == nullptr) return;
  status = loadPdb(inputPath);
  console << (status == 0 ? "DEBUG: PDB file successfully loaded.\n"
                          : "DEBUG: PDB NOT file successfully loaded.\n");
}

ConversionStatus Converter::loadPdb(const std::string& path) {
  molecule->openInput(path);
  if (!molecule->input) return kInputTrouble;
  return loadOpenedInput();
}

ConversionStatus Converter::loadPdb(std::unique_ptr<LineSource> source) {
  molecule->openInput(std::move(source));
  if (!molecule->input) return kInputTrouble;
  return loadOpenedInput();
}

// A read error in any pass (a gzip stream cut short, a failing disk) would
// silently leave out atoms or bonds: the input is then refused as a whole.
ConversionStatus Converter::loadOpenedInput() {
  Molecule& m = *molecule;
  m.atomCount = m.countAtoms();
  if (m.input->failed()) return refuseInput();
  if (m.atomCount == 0) return kInvalidPdb;
  console << "DEBUG: Total atoms = " << m.atomCount << std::endl;
  if (m.allocateAtoms(m.atomCount) < 0) {
    m.atomCount = 0;
    return kNoMemory;
  }
  m.readAtoms();
  if (m.input->failed()) return refuseInput();
  console << "DEBUG: Got atom list." << std::endl;
  m.findBonds();
  if (m.input->failed()) return refuseInput();
  return 0;
}

ConversionStatus Converter::refuseInput() {
  Molecule& m = *molecule;
  m.atoms.reset();
  m.atomCount = 0;
  m.maxX = m.maxY = m.maxZ = m.minX = m.minY = 0;
  m.status = kInputTrouble;
  return kInputTrouble;
}

int Converter::convert(const std::string& outputPath, int displayMode, const char* openMode) {
  molecule->openOutput(outputPath, openMode);
  return writeOpenedOutput(displayMode);
}

int Converter::convert(std::unique_ptr<OutputSink> sink, int displayMode) {
  molecule->openOutput(std::move(sink));
  return writeOpenedOutput(displayMode);
}

int Converter::writeOpenedOutput(int displayMode) {
  if (molecule->status == kOutputTrouble) status = kOutputTrouble;
  writeWorld(*this, displayMode);
  // The file is complete only once the gzip stream is closed: a write or
  // close error there is a failed conversion, not a truncated success.
  if (!molecule->output->finish()) status = kOutputTrouble;
  return 0;
}

const char* Converter::readablePath(const char* path) {
  if (path == nullptr) return nullptr;
  std::ifstream file(path);
  return file.is_open() ? path : nullptr;
}

}  // namespace molworld
