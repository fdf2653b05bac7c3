#include "driver/converter.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>

#include "driver/status.h"
#include "driver/stop_signals.h"
#include "output/gzip_sink.h"
#include "output/staged_file.h"
#include "surface/surface_input.h"
#include "surface/surface_program.h"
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

// The output under a temporary name, noted for a stop to remove: a signal
// finds it either noted or not yet made.
StagedFile openStaged(const std::string& path) {
  StopSignalsHeld held;
  StagedFile file = StagedFile::open(path);
  removeOnStop(file.temporaryPath().empty() ? nullptr : file.temporaryPath().c_str());
  return file;
}

// The world into the staged file; none when no sink can be made.
std::unique_ptr<OutputSink> gzipInto(StagedFile& file, const char* openMode, int displayMode) {
  if (file.descriptor() < 0) return nullptr;
  std::unique_ptr<OutputSink> sink = GzipSink::adopt(file.descriptor(), openMode, displayMode);
  if (sink) file.releaseDescriptor();
  return sink;
}

}  // namespace

Converter::Converter(const char* inputPath, std::ostream& consoleStream, bool withBonds)
    : console(consoleStream), molecule(std::make_unique<Molecule>()), withBonds_(withBonds) {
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

// The input is read whole, once, before anything is counted: a read error
// (a gzip stream cut short, a failing disk) refuses it as a whole, and a file
// rewritten during the run cannot give passes that disagree. Running out of
// memory in any step (the bond search's grid) ends as a table that cannot
// be had does: no atoms, status -10.
ConversionStatus Converter::loadOpenedInput() try {
  Molecule& m = *molecule;
  switch (m.readInput()) {
    case InputResult::Read: break;
    case InputResult::Malformed:
      if (!m.refusal().empty()) console << "DEBUG: " << m.refusal() << '.' << std::endl;
      return kInvalidPdb;
    case InputResult::Unreadable: return refuseInput();
    case InputResult::NoMemory: return kNoMemory;
  }
  m.atomCount = m.countAtoms();
  if (m.atomCount == 0) return kInvalidPdb;
  console << "DEBUG: Total atoms = " << m.atomCount << std::endl;
  if (m.allocateAtoms(m.atomCount) < 0) {
    m.atomCount = 0;
    return kNoMemory;
  }
  m.readAtoms();
  console << "DEBUG: Got atom list." << std::endl;
  if (withBonds_) m.findBonds();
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
  m.maxX = m.maxY = m.maxZ = m.minX = m.minY = m.minZ = 0;
  m.secondaryStructure.clear();
}

int Converter::convert(const std::string& outputPath, int displayMode, const char* openMode) {
  if (outputOverwritesNeededFile(outputPath, displayMode)) {
    molecule->openOutput(std::unique_ptr<OutputSink>());  // as if it could not be opened
    writeOpenedOutput(displayMode);
    return 0;
  }
  if (openMode == nullptr || openMode[0] != 'w') {  // an append keeps what is there: in place
    molecule->openOutput(outputPath, openMode);
    writeOpenedOutput(displayMode);
    return 0;
  }
  StagedFile file = openStaged(outputPath);
  molecule->openOutput(gzipInto(file, openMode, displayMode));
  bool complete = writeOpenedOutput(displayMode);
  // A world that could not even be compressed for want of memory becomes
  // the frame alone, as when the table cannot be had: without the table
  // there is memory enough for that.
  if (!complete && status == kNoMemory && file.restart()) {
    dropAtoms();
    molecule->openOutput(gzipInto(file, openMode, 0));
    complete = writeOpenedOutput(0);
    status = kNoMemory;
  }
  // Only a whole world replaces the earlier file; a failed input still
  // gives one (the frame), a failed write never does.
  StopSignalsHeld held;
  if (!complete)
    file.discard();
  else if (!file.commit())
    status = kOutputTrouble;
  removeOnStop(nullptr);
  return 0;
}

// Opening the output truncates it: as the input it would destroy the PDB
// file, as the surface program (in any mode: a later SURFACE run needs it)
// it would turn surf into a gzip file, and as a SURFACE scratch file the
// world would be overwritten or removed by the surface step while the run
// still reported success.
bool Converter::outputOverwritesNeededFile(const std::string& outputPath, int displayMode) const {
  if (!inputPath_.empty() && sameFile(outputPath, inputPath_)) return true;
  if (namesWorkingFile(outputPath, kSurfaceProgramName) || sameFile(outputPath, installedSurfaceProgram()))
    return true;
  return displayMode == Surface &&
         (namesWorkingFile(outputPath, kSurfaceInputName) || namesWorkingFile(outputPath, kTriangleFileName));
}

int Converter::convert(std::unique_ptr<OutputSink> sink, int displayMode) {
  molecule->openOutput(std::move(sink));
  writeOpenedOutput(displayMode);
  return 0;
}

bool Converter::writeOpenedOutput(int displayMode) {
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
  if (output.finish() && molecule->status != kOutputTrouble) return true;
  status = output.outOfMemory() ? kNoMemory : kOutputTrouble;
  return false;
}

const char* Converter::readablePath(const char* path) {
  if (path == nullptr) return nullptr;
  std::ifstream file(path);
  return file.is_open() ? path : nullptr;
}

}  // namespace molworld
