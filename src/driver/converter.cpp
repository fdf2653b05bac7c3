#include "driver/converter.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>

#include "driver/status.h"
#include "output/gzip_sink.h"
#include "surface/surface_input.h"
#include "surface/triangle_reader.h"
#include "vrml/world.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// Whether path is, or would create, the file name in the working directory.
bool namesWorkingFile(const fs::path& path, const char* name) {
  if (sameFile(path, name)) return true;
  fs::path folder = path.parent_path();
  return path.filename() == name && sameFile(folder.empty() ? fs::path(".") : folder, ".");
}

}  // namespace

Converter::Converter(const char* inputPath, std::ostream& consoleStream)
    : console(consoleStream), molecule(std::make_unique<Molecule>()) {
  status = molecule->status;
  if (status < 0 || inputPath == nullptr) return;
  inputPath_ = inputPath;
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
// Running out of memory in any step (the bond search's grid, a long line)
// ends as a table that cannot be had does: no atoms, status -10.
ConversionStatus Converter::loadOpenedInput() try {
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
} catch (const std::bad_alloc&) {
  dropAtoms();
  return kNoMemory;
}

ConversionStatus Converter::refuseInput() {
  dropAtoms();
  molecule->status = kInputTrouble;
  return kInputTrouble;
}

void Converter::dropAtoms() {
  Molecule& m = *molecule;
  m.atoms.reset();
  m.atomCount = 0;
  m.maxX = m.maxY = m.maxZ = m.minX = m.minY = 0;
}

int Converter::convert(const std::string& outputPath, int displayMode, const char* openMode) {
  if (outputOverwritesNeededFile(outputPath, displayMode))
    molecule->openOutput(std::unique_ptr<OutputSink>());  // as if it could not be opened
  else
    molecule->openOutput(GzipSink::open(outputPath, openMode, displayMode));
  return writeOpenedOutput(displayMode);
}

// Opening the output truncates it: as the input it would destroy the PDB
// file, and as a SURFACE scratch file the world would be overwritten or
// removed by the surface step while the run still reported success.
bool Converter::outputOverwritesNeededFile(const std::string& outputPath, int displayMode) const {
  if (!inputPath_.empty() && sameFile(outputPath, inputPath_)) return true;
  return displayMode == Surface &&
         (namesWorkingFile(outputPath, kSurfaceInputName) || namesWorkingFile(outputPath, kTriangleFileName));
}

int Converter::convert(std::unique_ptr<OutputSink> sink, int displayMode) {
  molecule->openOutput(std::move(sink));
  return writeOpenedOutput(displayMode);
}

int Converter::writeOpenedOutput(int displayMode) {
  if (molecule->status == kOutputTrouble) status = kOutputTrouble;
  // A writer that runs out of memory stops there; the file still gets
  // what was written, completed, and the conversion says why it stopped.
  try {
    writeWorld(*this, displayMode);
  } catch (const std::bad_alloc&) {
    status = kNoMemory;
  }
  // The file is complete only once the gzip stream is closed: a write or
  // close error there is a failed conversion, not a truncated success.
  OutputSink& output = *molecule->output;
  if (!output.finish()) status = output.outOfMemory() ? kNoMemory : kOutputTrouble;
  return 0;
}

const char* Converter::readablePath(const char* path) {
  if (path == nullptr) return nullptr;
  std::ifstream file(path);
  return file.is_open() ? path : nullptr;
}

}  // namespace molworld
