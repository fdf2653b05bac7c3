#include "driver/converter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <ostream>

#include "driver/status.h"
#include "driver/version.h"
#include "gltf/glb_writer.h"
#include "output/file_sink.h"
#include "output/gzip_sink.h"
#include "output/output_target.h"
#include "output/staged_file.h"
#include "process/stop_signals.h"
#include "scene/scene.h"
#include "stl/stl_writer.h"
#include "surface/surface.h"
#include "surface/surface_input.h"
#include "surface/surface_program.h"
#include "surface/triangle_reader.h"
#include "vrml/world.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSurfError = "Surf error.\n";
// "DEBUG: No polymer chain: CARTOON draws the 75 atoms beside it as ball and stick.\n"
constexpr const char* kNoPolymerHead = "DEBUG: No polymer chain: CARTOON draws the ";
constexpr const char* kNoPolymerTail = " atoms beside it as ball and stick.\n";

struct FileId {
  dev_t device;
  ino_t inode;
};

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// Whether path would create the file name in the working directory.
bool wouldCreateWorkingFile(const fs::path& path, const char* name) {
  fs::path folder = path.parent_path();
  return path.filename() == name && sameFile(folder.empty() ? fs::path(".") : folder, ".");
}

// The output, noted for a stop to remove while it has a temporary name: a
// signal finds it either noted or not yet made.
StagedFile openStaged(const std::string& path) {
  StopSignalsHeld held;
  StagedFile file = StagedFile::open(path);
  removeOnStop(file.temporaryPath().empty() ? nullptr : file.temporaryPath().c_str());
  return file;
}

// A sink of the format on a descriptor of its own; none when none can be made.
std::unique_ptr<OutputSink> sinkInto(const StagedFile& file, const Converter::SinkMaker& makeSink) {
  int fd = file.sinkDescriptor();
  if (fd < 0) return nullptr;
  std::unique_ptr<OutputSink> sink = makeSink(fd);
  if (!sink) ::close(fd);
  return sink;
}

// The file of fd 1 when the output is standard output, else the file path names.
std::optional<FileId> outputFile(const std::string& path) {
  struct stat status {};
  bool found = namesStandardOutput(path) ? ::fstat(STDOUT_FILENO, &status) == 0 : ::stat(path.c_str(), &status) == 0;
  if (!found) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

bool isFile(const std::optional<FileId>& file, const fs::path& other) {
  struct stat status {};
  return file && !other.empty() && ::stat(other.c_str(), &status) == 0 && file->device == status.st_dev &&
         file->inode == status.st_ino;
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

// Each format its own sink: gzip for VRML, the bytes as they stand for GLB
// and STL.
int Converter::convert(const std::string& outputPath, int displayMode, const char* openMode) {
  format_ = outputFormatOf(outputPath);
  if (!formatHolds(format_, displayMode)) {
    status = kModeNotInFormat;
    return 0;
  }
  if (outputOverwritesNeededFile(outputPath, displayMode)) {
    status = kOutputTrouble;
    return 0;
  }
  if (format_ != OutputFormat::Vrml) {
    convert(outputPath, displayMode, [](int fd) -> std::unique_ptr<OutputSink> { return FileSink::adopt(fd); });
    return 0;
  }
  if (openMode == nullptr || openMode[0] != 'w') {  // an append keeps what is there: in place
    if (status != 0) return 0;
    molecule->openOutput(outputPath, openMode);
    writeOpenedOutput(displayMode);
    return 0;
  }
  convert(outputPath, displayMode,
          [&](int fd) -> std::unique_ptr<OutputSink> { return GzipSink::adopt(fd, openMode, displayMode); });
  return 0;
}

void Converter::convert(const std::string& outputPath, int displayMode, const SinkMaker& makeSink) {
  StagedFile file = openStaged(outputPath);
  if (file.descriptor() < 0) {
    if (file.refusedLink())
      std::cerr << "molworld: " << outputPath
                << ": not followed: a link in a sticky folder that others may write, owned by neither you "
                   "nor the folder's owner\n"
                << std::flush;
    status = kOutputTrouble;
    return;
  }
  // A conversion that failed writes nothing: the staged file goes unseen.
  if (status != 0) return;
  molecule->openOutput(sinkInto(file, makeSink));
  bool complete = writeOpenedOutput(displayMode);
  StopSignalsHeld held;
  if (complete && status == 0 && !file.commit()) status = kOutputTrouble;
  file.discard();
  removeOnStop(nullptr);
}

// Writing the output replaces it: as the input it would destroy the PDB
// file, as the surface program (in any mode: a later SURFACE run needs it)
// it would turn surf into a gzip file, and as a SURFACE scratch file the
// world would be overwritten or removed by the surface step while the run
// still reported success. Standard output is the file it has open.
bool Converter::outputOverwritesNeededFile(const std::string& outputPath, int displayMode) const {
  const std::optional<FileId> output = outputFile(outputPath);
  const bool named = !namesStandardOutput(outputPath);
  auto needs = [&](const char* workingFile) {
    return isFile(output, workingFile) || (named && wouldCreateWorkingFile(outputPath, workingFile));
  };
  if (!inputPath_.empty() && isFile(output, inputPath_)) return true;
  if (needs(kSurfaceProgramName) || isFile(output, installedSurfaceProgram())) return true;
  return displayMode == Surface && (needs(kSurfaceInputName) || needs(kTriangleFileName));
}

// A mode the format cannot hold gets the sink all the same, empty.
int Converter::convert(std::unique_ptr<OutputSink> sink, int displayMode, OutputFormat format) {
  format_ = format;
  molecule->openOutput(std::move(sink));
  if (!formatHolds(format_, displayMode)) {
    status = kModeNotInFormat;
    return 0;
  }
  writeOpenedOutput(displayMode);
  return 0;
}

bool Converter::writeOpenedOutput(int displayMode) {
  if (molecule->status == kOutputTrouble) status = kOutputTrouble;
  // A VRML writer that runs out of memory stops there; the file still gets
  // what was written, completed, and the conversion says why it stopped. A
  // binary file cut short is no file at all: it is not whole.
  OutputSink& output = *molecule->output;
  bool whole = true;
  try {
    whole = writeScene(output, displayMode);
  } catch (const std::bad_alloc&) {
    status = kNoMemory;
    whole = format_ == OutputFormat::Vrml;
  }
  // The file is complete only once the gzip stream is closed: a write or
  // close error there is a failed conversion, not a truncated success.
  bool finished = output.finish();
  if (finished && whole && molecule->status != kOutputTrouble) return true;
  if (!finished || molecule->status == kOutputTrouble) status = output.outOfMemory() ? kNoMemory : kOutputTrouble;
  return false;
}

// Shapes that do not fit in memory leave the frame alone, with the memory
// error: the camera needs nothing more.
bool Converter::writeScene(OutputSink& out, int displayMode) {
  // An STL file has no colours: its shapes are those of the element
  // colouring whatever the scheme, in the look asked for.
  Style drawn = style;
  if (format_ == OutputFormat::Stl) drawn.colourScheme.reset();
  Scene scene;
  try {
    scene = buildScene(*molecule, drawn, displayMode);
  } catch (const std::bad_alloc&) {
    status = kNoMemory;
    scene = buildScene(*molecule, drawn, 0);
  }
  if (displayMode == Cartoon && status == 0 && !reportCartoon(scene)) return false;
  std::unique_ptr<SurfaceExchange> surface;
  if (displayMode == Surface) {
    // Our lines come out before anything this step or surf prints on standard error.
    console << std::flush;
    surface = std::make_unique<SurfaceExchange>(*molecule, drawn, std::cerr);
    if (surface->outcome() == SurfaceOutcome::NoTriangles) console << kSurfError;
    if (surface->outcome() == SurfaceOutcome::Triangles)
      scene.surface = surface.get();
    else
      failSurface();
  }
  if (!encodeScene(out, scene)) {
    status = kOutputTrouble;
    return false;
  }
  if (scene.surface != nullptr && !surface->whole()) failSurface();
  return true;
}

bool Converter::encodeScene(OutputSink& out, const Scene& scene) const {
  const std::string generator = std::string("molworld ") + kVersion;
  switch (format_) {
    case OutputFormat::Glb: {
      GlbOptions options;
      if (millimetresPerAngstrom > 0) options.metresPerAngstrom = millimetresPerAngstrom / 1000;
      options.generator = generator;
      return writeGlbWorld(out, scene, options);
    }
    case OutputFormat::Stl: {
      StlOptions options;
      if (millimetresPerAngstrom > 0) options.millimetresPerAngstrom = millimetresPerAngstrom;
      return writeStlWorld(out, scene, options);
    }
    case OutputFormat::Vrml: break;
  }
  writeWorld(out, scene, style);
  return true;
}

bool Converter::reportCartoon(const Scene& scene) {
  if (!scene.cartoon.empty()) return true;
  std::size_t atoms = scene.spheres.spheres.size();
  if (atoms == 0) {
    if (status == 0) status = kNothingToDraw;
    return false;
  }
  console << kNoPolymerHead << atoms << kNoPolymerTail << std::flush;
  return true;
}

void Converter::failSurface() {
  if (status == 0) status = kSurfaceTrouble;
}

}  // namespace molworld
