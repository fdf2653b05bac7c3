#pragma once
// One conversion: the molecule, its result status and every setting that
// the world writers read.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "molecule/molecule.h"

namespace molworld {

struct Rgb {
  float red, green, blue;
};

// Results of a conversion; each has its message (driver/status.h).
using ConversionStatus = std::int32_t;

class Converter {
 public:
  // Sets the defaults and, given an input path, loads the PDB file, writing
  // its "DEBUG: " lines to console. Without withBonds the bond pass is left
  // out: for a world that draws no bonds (drawsBonds, vrml/world.h), whose
  // text it cannot change.
  explicit Converter(const char* inputPath, std::ostream& console, bool withBonds = true);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Loads atoms and bonds from a PDB or mmCIF file; returns 0, -2 (no atom
  // record, or mmCIF that cannot be parsed), -4 (input not opened, no
  // regular file, or a read error: then no atoms are kept) or -10 (no
  // memory for the atom table, the text it is read from or the bond search:
  // no atoms are kept).
  ConversionStatus loadPdb(const std::string& path);
  // Loads from an already open source; the same results.
  ConversionStatus loadPdb(std::unique_ptr<LineSource> source);

  // Opens the output ("-" is standard output), writes the world in
  // displayMode and completes the file; status -5 when the output cannot be
  // opened, written or closed, when it is a link that the kernel's
  // protected_symlinks rule would not follow (one line on standard error
  // says so), or when it names a file the run still needs: the input, the
  // surface program, or in SURFACE mode one of the scratch files (the output
  // is then not opened at all); -10 when memory runs out on the way. A write
  // mode ("w9") stages the world (output/staged_file.h) and puts it in place
  // only when it is whole and the conversion succeeded: after a failed load,
  // a failed surface, a -5, a -10 or a stop an earlier file stays as it was
  // and no new file appears. Returns 0.
  int convert(const std::string& outputPath, int displayMode, const char* openMode);
  // Makes the sink of a world's format on a descriptor it then owns; none
  // when it cannot (the descriptor is then still the caller's).
  using SinkMaker = std::function<std::unique_ptr<OutputSink>(int fd)>;
  // The same as convert above with the sink of any format: staged, and in
  // place only when whole.
  void convert(const std::string& outputPath, int displayMode, const SinkMaker& makeSink);
  // Writes the world into an already open sink, whatever loading gave (a
  // failed load gives the frame alone): for tests and in-memory conversions.
  int convert(std::unique_ptr<OutputSink> sink, int displayMode);

  void enableBackground() { backgroundEnabled = 1; }
  void disableBackground() { backgroundEnabled = 0; }

  // Image paths are kept only when the file can be opened for reading; the
  // path itself is stored (not copied) and must outlive the Converter.
  const char* setCarbonTexture(const char* path) { return carbonTexture = readablePath(path); }
  const char* setNitrogenTexture(const char* path) { return nitrogenTexture = readablePath(path); }
  const char* setOxygenTexture(const char* path) { return oxygenTexture = readablePath(path); }
  const char* setHydrogenTexture(const char* path) { return hydrogenTexture = readablePath(path); }
  const char* setPhosphateTexture(const char* path) { return phosphateTexture = readablePath(path); }
  const char* setSulfurTexture(const char* path) { return sulfurTexture = readablePath(path); }
  const char* setNbondTexture(const char* path) { return nbondTexture = readablePath(path); }
  const char* setHbondTexture(const char* path) { return hbondTexture = readablePath(path); }
  const char* setCbondTexture(const char* path) { return cbondTexture = readablePath(path); }
  const char* setSbondTexture(const char* path) { return sbondTexture = readablePath(path); }
  const char* setTopUrl(const char* path) { return topUrl = readablePath(path); }
  const char* setBottomUrl(const char* path) { return bottomUrl = readablePath(path); }
  const char* setFrontUrl(const char* path) { return frontUrl = readablePath(path); }
  const char* setBackUrl(const char* path) { return backUrl = readablePath(path); }
  const char* setRightUrl(const char* path) { return rightUrl = readablePath(path); }
  const char* setLeftUrl(const char* path) { return leftUrl = readablePath(path); }

  // path when a file of that name can be opened for reading, else none.
  static const char* readablePath(const char* path);

  std::ostream& console;
  std::unique_ptr<Molecule> molecule;
  ConversionStatus status = 0;
  Rgb carbonColor{0.3f, 0.3f, 0.3f};
  Rgb oxygenColor{0.9f, 0.1f, 0.1f};
  Rgb nitrogenColor{0.1f, 0.9f, 0.1f};
  Rgb phosphorusColor{0.1f, 0.1f, 0.9f};
  Rgb hydrogenColor{1.0f, 1.0f, 1.0f};
  Rgb sulfurColor{0.8f, 0.8f, 0.1f};
  Rgb bondColors[4] = {{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f}};
  // A mid-tone blue-grey sky that lightens towards the horizon and a ground
  // that darkens away from it, seamless at the horizon: calm, and every
  // element colour, dark grey carbon and white hydrogen alike, reads on it.
  Rgb skyColor[6] = {{0.30f, 0.36f, 0.46f}, {0.36f, 0.42f, 0.52f}, {0.43f, 0.49f, 0.58f},
                     {0.50f, 0.56f, 0.64f}, {0.56f, 0.61f, 0.69f}, {0.62f, 0.67f, 0.74f}};
  float skyAngle[5] = {0.35f, 0.70f, 1.05f, 1.35f, 1.57f};
  Rgb groundColor[3] = {{0.36f, 0.40f, 0.46f}, {0.50f, 0.55f, 0.62f}, {0.62f, 0.67f, 0.74f}};
  float groundAngle[2] = {1.2f, 1.57f};
  float lastBondHeight = 0;
  // Whether the current document holds a cylinder named BOND yet; the
  // ball-and-stick body clears it when it starts.
  bool bondShapeDefined = false;
  std::int32_t wireIndex = 0;
  std::int32_t backgroundEnabled = 0;
  const char* carbonTexture = nullptr;
  const char* nitrogenTexture = nullptr;
  const char* oxygenTexture = nullptr;
  const char* hydrogenTexture = nullptr;
  const char* phosphateTexture = nullptr;
  const char* sulfurTexture = nullptr;
  const char* nbondTexture = nullptr;
  const char* hbondTexture = nullptr;
  const char* cbondTexture = nullptr;
  const char* sbondTexture = nullptr;
  const char* topUrl = nullptr;
  const char* bottomUrl = nullptr;
  const char* frontUrl = nullptr;
  const char* backUrl = nullptr;
  const char* rightUrl = nullptr;
  const char* leftUrl = nullptr;

 private:
  ConversionStatus loadOpenedInput();
  // Drops what was read of an input that failed; returns -4.
  ConversionStatus refuseInput();
  // Empties the table and the bounding box.
  void dropAtoms();
  // Writes the world and completes the output; false when it is not whole.
  bool writeOpenedOutput(int displayMode);
  bool outputOverwritesNeededFile(const std::string& outputPath, int displayMode) const;

  // Whether loading runs the bond pass.
  bool withBonds_ = true;
  // The PDB file this conversion was loaded from; empty when none.
  std::string inputPath_;
};

}  // namespace molworld
